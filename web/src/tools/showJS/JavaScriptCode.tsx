import { Code } from '@mantine/core';

import { tokenize, type TokenKind } from './highlight';

const COLOURS: Readonly<Record<TokenKind, string | undefined>> = {
  keyword: 'var(--mantine-color-violet-7)',
  string: 'var(--mantine-color-green-8)',
  comment: 'var(--mantine-color-gray-6)',
  number: 'var(--mantine-color-orange-8)',
  plain: undefined,
};

/** Script text with its keywords coloured; every token is a text node, so nothing in it becomes markup. */
export function JavaScriptCode({ text }: { text: string }) {
  return (
    <Code block data-testid="javascript-code" style={{ whiteSpace: 'pre-wrap', wordBreak: 'break-word' }}>
      {tokenize(text).map((token, index) =>
        token.kind === 'plain' ? (
          token.text
        ) : (
          <span key={index} style={{ color: COLOURS[token.kind] }} data-token={token.kind}>
            {token.text}
          </span>
        ),
      )}
    </Code>
  );
}
