/** Just enough of the PDF object syntax to find values and their spans in dictionary text. */

const WHITE = new Set([' ', '\t', '\r', '\n', '\f', '\u0000']);
const DELIMITERS = new Set(['(', ')', '<', '>', '[', ']', '{', '}', '/', '%']);

export const isWhite = (c: string | undefined) => c !== undefined && WHITE.has(c);
const isRegular = (c: string | undefined) => c !== undefined && !WHITE.has(c) && !DELIMITERS.has(c);

/** Skips white space and comments. */
export function skipWhite(text: string, at: number): number {
  let i = at;
  while (i < text.length) {
    const c = text[i];
    if (isWhite(c)) i += 1;
    else if (c === '%') {
      while (i < text.length && text[i] !== '\n' && text[i] !== '\r') i += 1;
    } else break;
  }
  return i;
}

function skipString(text: string, at: number): number {
  let depth = 0;
  let i = at;
  while (i < text.length) {
    const c = text[i];
    if (c === '\\') i += 2;
    else {
      if (c === '(') depth += 1;
      else if (c === ')') {
        depth -= 1;
        if (depth === 0) return i + 1;
      }
      i += 1;
    }
  }
  return text.length;
}

/** The end of one token (not a composite value) starting at `at`. */
function tokenEnd(text: string, at: number): number {
  const c = text[at];
  if (c === '(') return skipString(text, at);
  if (c === '<' && text[at + 1] !== '<') {
    const close = text.indexOf('>', at);
    return close < 0 ? text.length : close + 1;
  }
  if (c === '/') {
    let i = at + 1;
    while (isRegular(text[i])) i += 1;
    return i;
  }
  if (c === '[' || c === ']' || c === '{' || c === '}') return at + 1;
  if (c === '<' || c === '>') return at + 2;
  let i = at;
  while (isRegular(text[i])) i += 1;
  return Math.max(i, at + 1);
}

const INTEGER = /^\d+$/;
const MAX_NESTING = 256;

/** The end of the value starting at `at` (after white space): a dictionary, array, reference or single token. */
export function valueEnd(text: string, at: number, depth = 0): number {
  const start = skipWhite(text, at);
  const c = text[start];
  // Nesting deeper than any sound file means damaged data: it runs to the end.
  if ((c === '[' || c === '<') && depth > MAX_NESTING) return text.length;
  if (c === '<' && text[start + 1] === '<') return closeOf(text, start + 2, '>>', depth + 1);
  if (c === '[') return closeOf(text, start + 1, ']', depth + 1);
  const end = tokenEnd(text, start);
  const token = text.slice(start, end);
  if (INTEGER.test(token)) {
    const genStart = skipWhite(text, end);
    const genEnd = tokenEnd(text, genStart);
    if (INTEGER.test(text.slice(genStart, genEnd))) {
      const rStart = skipWhite(text, genEnd);
      if (text[rStart] === 'R' && !isRegular(text[rStart + 1])) return rStart + 1;
    }
  }
  return end;
}

function closeOf(text: string, from: number, close: '>>' | ']', depth: number): number {
  let i = from;
  while (i < text.length) {
    i = skipWhite(text, i);
    if (text.startsWith(close, i)) return i + close.length;
    if (i >= text.length) break;
    i = Math.max(i + 1, valueEnd(text, i, depth));
  }
  return text.length;
}

export interface Span {
  start: number;
  end: number;
  text: string;
}

/** The entries of the dictionary that starts at `at` ("<<"), each key with its value span. */
export function dictEntries(text: string, at: number): { entries: Map<string, Span>; end: number } | null {
  const start = skipWhite(text, at);
  if (!text.startsWith('<<', start)) return null;
  const entries = new Map<string, Span>();
  let i = start + 2;
  while (i < text.length) {
    i = skipWhite(text, i);
    if (text.startsWith('>>', i)) return { entries, end: i + 2 };
    if (text[i] !== '/') {
      i = valueEnd(text, i);
      continue;
    }
    const keyEnd = tokenEnd(text, i);
    const key = text.slice(i + 1, keyEnd);
    const valueStart = skipWhite(text, keyEnd);
    const end = valueEnd(text, valueStart);
    entries.set(key, { start: valueStart, end, text: text.slice(valueStart, end) });
    i = end;
  }
  return null;
}

/** The values of an array text ("[ … ]"), each as its text. */
export function arrayItems(text: string): string[] {
  const start = skipWhite(text, 0);
  if (text[start] !== '[') return [];
  const items: string[] = [];
  let i = start + 1;
  while (i < text.length) {
    i = skipWhite(text, i);
    if (text[i] === ']' || i >= text.length) break;
    const end = valueEnd(text, i);
    items.push(text.slice(i, end));
    i = end;
  }
  return items;
}

const REFERENCE = /^(\d+)\s+(\d+)\s+R$/;

export function parseRef(value: string | undefined): { num: number; gen: number } | null {
  const match = value ? REFERENCE.exec(value.trim()) : null;
  return match ? { num: Number(match[1]), gen: Number(match[2]) } : null;
}

export function parseNumber(value: string | undefined): number | null {
  if (value === undefined) return null;
  const n = Number(value.trim());
  return value.trim() !== '' && Number.isFinite(n) ? n : null;
}
