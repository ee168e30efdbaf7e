/**
 * Splits script text into tokens for highlighting. The view turns each token
 * into a text node inside a span: the script is shown, never parsed as markup
 * nor run.
 */

export type TokenKind = 'keyword' | 'string' | 'comment' | 'number' | 'plain';

export interface Token {
  kind: TokenKind;
  text: string;
}

const KEYWORDS = new Set(
  (
    'break case catch class const continue debugger default delete do else export extends false finally for ' +
    'function if import in instanceof let new null return super switch this throw true try typeof undefined ' +
    'var void while with yield async await'
  ).split(' '),
);

const TOKEN =
  /(\/\/[^\n]*|\/\*[\s\S]*?(?:\*\/|$))|("(?:[^"\\\n]|\\.)*"?|'(?:[^'\\\n]|\\.)*'?|`(?:[^`\\]|\\.)*`?)|(\b\d+(?:\.\d+)?\b)|([A-Za-z_$][\w$]*)/g;

export function tokenize(text: string): Token[] {
  const tokens: Token[] = [];
  let last = 0;
  const push = (kind: TokenKind, part: string) => {
    if (part === '') return;
    const previous = tokens[tokens.length - 1];
    if (previous && previous.kind === kind && kind === 'plain') previous.text += part;
    else tokens.push({ kind, text: part });
  };
  for (const match of text.matchAll(TOKEN)) {
    push('plain', text.slice(last, match.index));
    const [whole, comment, string, number, word] = match;
    if (comment !== undefined) push('comment', whole);
    else if (string !== undefined) push('string', whole);
    else if (number !== undefined) push('number', whole);
    else push(KEYWORDS.has(word ?? '') ? 'keyword' : 'plain', whole);
    last = match.index + whole.length;
  }
  push('plain', text.slice(last));
  return tokens;
}
