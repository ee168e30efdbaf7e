import { decodeStream } from './streams';
import { dictEntries, isWhite, skipWhite, type Span } from './tokenizer';

// Whether two object bodies say the same thing, however each writer spelled it: key
// order, white space, number forms (reals as the engine holds them, in single precision), string and name escapes, and a stream's filter.
// Used to leave out of an update what a writer rewrote without changing; anything it
// cannot read counts as different, so the answer errs towards keeping an object.

const DELIMITERS = new Set(['(', ')', '<', '>', '[', ']', '{', '}', '/', '%']);
const isRegular = (c: string | undefined) => c !== undefined && !isWhite(c) && !DELIMITERS.has(c);
const INTEGER = /^[+-]?\d+$/;
const NUMBER = /^[+-]?(\d+\.?\d*|\.\d+)$/;
const MAX_DEPTH = 256;

const hexOf = (codes: number[]) => codes.map((code) => code.toString(16).padStart(2, '0')).join('');

const ESCAPES: Record<string, number> = { n: 10, r: 13, t: 9, b: 8, f: 12 };

/** A literal string's bytes; the position after its closing parenthesis, or null when unclosed. */
function literalString(text: string, at: number): [codes: number[], end: number] | null {
  const codes: number[] = [];
  let depth = 1;
  let i = at + 1;
  while (i < text.length) {
    const c = text[i] as string;
    if (c === '\\') {
      const next = text[i + 1];
      if (next === undefined) return null;
      if (next in ESCAPES) codes.push(ESCAPES[next] as number);
      else if (next >= '0' && next <= '7') {
        const digits = /^[0-7]{1,3}/.exec(text.slice(i + 1, i + 4))?.[0] ?? '0';
        codes.push(parseInt(digits, 8) & 255);
        i += digits.length + 1;
        continue;
      } else if (next === '\r') i += text[i + 2] === '\n' ? 1 : 0;
      else if (next !== '\n') codes.push(next.charCodeAt(0));
      i += 2;
      continue;
    }
    if (c === '(') depth += 1;
    if (c === ')' && --depth === 0) return [codes, i + 1];
    if (c === '\r') {
      codes.push(10);
      i += text[i + 1] === '\n' ? 2 : 1;
      continue;
    }
    codes.push(c.charCodeAt(0));
    i += 1;
  }
  return null;
}

function hexString(text: string, at: number): [codes: number[], end: number] | null {
  const close = text.indexOf('>', at);
  if (close < 0) return null;
  const digits = text.slice(at + 1, close).replace(/[\s\0]/g, '');
  if (!/^[0-9a-fA-F]*$/.test(digits)) return null;
  const even = digits.length % 2 === 0 ? digits : `${digits}0`;
  const codes: number[] = [];
  for (let k = 0; k < even.length; k += 2) codes.push(parseInt(even.slice(k, k + 2), 16));
  return [codes, close + 1];
}

function name(text: string, at: number): [value: string, end: number] {
  let i = at + 1;
  while (isRegular(text[i])) i += 1;
  const value = text
    .slice(at + 1, i)
    .replace(/#([0-9a-fA-F]{2})/g, (_, hex: string) => String.fromCharCode(parseInt(hex, 16)));
  return [value, i];
}

function word(text: string, at: number): [value: string, end: number] {
  let i = at;
  while (isRegular(text[i])) i += 1;
  return [text.slice(at, i), i];
}

/** One value in a form that is equal for equal values; null when it cannot be read. */
function canonical(text: string, from: number, depth: number): [value: string, end: number] | null {
  if (depth > MAX_DEPTH) return null;
  const at = skipWhite(text, from);
  const c = text[at];
  if (c === undefined) return null;
  if (c === '<' && text[at + 1] === '<') {
    const entries: [string, string][] = [];
    let i = at + 2;
    for (;;) {
      i = skipWhite(text, i);
      if (text.startsWith('>>', i)) break;
      if (text[i] !== '/') return null;
      const [key, keyEnd] = name(text, i);
      const value = canonical(text, keyEnd, depth + 1);
      if (!value) return null;
      entries.push([key, value[0]]);
      i = value[1];
    }
    // A null value is the same as no entry at all.
    const kept = entries
      .filter(([, value]) => value !== 'null')
      .sort(([p], [q]) => (p < q ? -1 : p > q ? 1 : 0));
    return [`<<${kept.map(([key, value]) => `/${JSON.stringify(key)} ${value}`).join(' ')}>>`, i + 2];
  }
  if (c === '[') {
    const items: string[] = [];
    let i = at + 1;
    for (;;) {
      i = skipWhite(text, i);
      if (text[i] === ']') break;
      const value = canonical(text, i, depth + 1);
      if (!value) return null;
      items.push(value[0]);
      i = value[1];
    }
    return [`[${items.join(' ')}]`, i + 1];
  }
  if (c === '(' || c === '<') {
    const string = c === '(' ? literalString(text, at) : hexString(text, at);
    return string ? [`<${hexOf(string[0])}>`, string[1]] : null;
  }
  if (c === '/') {
    const [value, end] = name(text, at);
    return [`/${JSON.stringify(value)}`, end];
  }
  const [token, end] = word(text, at);
  if (token === '') return null;
  if (INTEGER.test(token)) {
    const [gen, genEnd] = word(text, skipWhite(text, end));
    const r = skipWhite(text, genEnd);
    if (/^\d+$/.test(token) && /^\d+$/.test(gen) && text[r] === 'R' && !isRegular(text[r + 1]))
      return [`${Number(token)} ${Number(gen)} R`, r + 1];
  }
  if (INTEGER.test(token)) return [String(Number(token) + 0), end];
  // The engine holds a real number in single precision and writes it back so: 583.3 comes
  // back as 583.29999, the same value to the engine and to any reader that draws it.
  if (NUMBER.test(token)) return [String(Math.fround(Number(token)) + 0), end];
  return [token, end];
}

export interface ObjectText {
  /** The body between "obj" and "endobj". */
  text: string;
  /** The stream's data as written, when the object is a stream. */
  streamRaw?: Uint8Array | null;
}

/** Keys that say how a stream's data is stored, not what it holds. */
const STORAGE_KEYS = ['Length', 'Filter', 'DecodeParms', 'DL'];

/** The stream's dictionary text with the given keys' values set to null (which reads as absent). */
function dictWithout(text: string, entries: Map<string, Span>, dictEnd: number, keys: string[]): string {
  const spans = keys.flatMap((key) => entries.get(key) ?? []).sort((p, q) => q.start - p.start);
  let dict = text.slice(0, dictEnd);
  for (const span of spans) dict = `${dict.slice(0, span.start)} null ${dict.slice(span.end)}`;
  return dict;
}

/** A stream's data decoded when its filters can be, else as written with its filter keys kept. */
function streamForm(
  object: ObjectText,
  entries: Map<string, Span>,
  dictEnd: number,
): [string, Uint8Array] | null {
  if (!object.streamRaw) return null;
  const decoded = decodeStream(entries, object.streamRaw);
  if (decoded) return [dictWithout(object.text, entries, dictEnd, STORAGE_KEYS), decoded];
  return [dictWithout(object.text, entries, dictEnd, ['Length']), object.streamRaw];
}

function bytesEqual(p: Uint8Array, q: Uint8Array): boolean {
  if (p.length !== q.length) return false;
  for (let i = 0; i < p.length; i += 1) if (p[i] !== q[i]) return false;
  return true;
}

/** The canonical form of a whole body that is one value and nothing else. */
function wholeValue(text: string): string | null {
  const value = canonical(text, 0, 0);
  return value && skipWhite(text, value[1]) === text.length ? value[0] : null;
}

/** Whether two objects hold the same value (and, for streams, the same data once decoded). */
export function sameObject(newer: ObjectText, older: ObjectText): boolean {
  const newerDict = dictEntries(newer.text, 0);
  const olderDict = dictEntries(older.text, 0);
  const newerStream = newerDict !== null && newer.streamRaw !== undefined;
  const olderStream = olderDict !== null && older.streamRaw !== undefined;
  if (newerStream !== olderStream) return false;
  if (!newerStream || !newerDict || !olderDict) {
    const value = wholeValue(newer.text);
    return value !== null && value === wholeValue(older.text);
  }
  const p = streamForm(newer, newerDict.entries, newerDict.end);
  const q = streamForm(older, olderDict.entries, olderDict.end);
  if (!p || !q) return false;
  const dictP = wholeValue(p[0]);
  return dictP !== null && dictP === wholeValue(q[0]) && bytesEqual(p[1], q[1]);
}
