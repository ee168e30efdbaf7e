import ReactMarkdown, { type Options } from 'react-markdown';
import remarkGfm from 'remark-gfm';

import { openExternalTab } from '../boot/desktop';

/**
 * Markdown of the front end (manual pages, server texts), with tables and the
 * other extended forms. Raw HTML in the source is dropped, never rendered, and
 * links leave the application only through the shell's safe opener.
 */
export function Markdown({ children, components }: { children: string; components?: Options['components'] }) {
  return (
    <ReactMarkdown
      skipHtml
      remarkPlugins={[remarkGfm]}
      components={{
        a: ({ href, children: text }) => (
          <a
            href={href}
            onClick={(event) => {
              if (href?.startsWith('#')) return;
              // Unsafe addresses arrive here emptied; they must not reload the page either.
              event.preventDefault();
              if (href) void openExternalTab(href);
            }}
          >
            {text}
          </a>
        ),
        ...components,
      }}
    >
      {children}
    </ReactMarkdown>
  );
}
