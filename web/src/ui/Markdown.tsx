import ReactMarkdown, { type Options } from 'react-markdown';

import { openExternalTab } from '../boot/desktop';

/**
 * Markdown of the front end (manual pages, server texts). Raw HTML in the source
 * is dropped, never rendered, and links leave the application only through the
 * shell's safe opener.
 */
export function Markdown({ children, components }: { children: string; components?: Options['components'] }) {
  return (
    <ReactMarkdown
      skipHtml
      components={{
        a: ({ href, children: text }) => (
          <a
            href={href}
            onClick={(event) => {
              if (!href || href.startsWith('#')) return;
              event.preventDefault();
              void openExternalTab(href);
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
