import { KeywordPositions } from './keywords';
import { bytesToLatin1 } from './latin1';
import { decodeStream, InflateBudget } from './streams';
import { arrayItems, dictEntries, parseNumber, parseRef, skipWhite, type Span } from './tokenizer';

/** Where an object lives: at a byte offset, inside an object stream, or nowhere (freed). */
export type ObjectLocation =
  | { kind: 'offset'; offset: number; gen: number }
  | { kind: 'compressed'; stream: number; index: number }
  | { kind: 'free' };

export interface XrefChain {
  entries: Map<number, ObjectLocation>;
  /** The newest trailer's entries (the xref stream's dictionary for stream files). */
  trailer: Map<string, Span>;
  trailerText: string;
  usesXrefStream: boolean;
  /** Every /Size seen, for the highest object number. */
  sizes: number[];
}

const OBJ_HEADER = /(\d+)\s+(\d+)\s+obj\b/y;

/** The object header at an offset: number and generation, with the body's start. */
export function headerAt(
  text: string,
  offset: number,
): { num: number; gen: number; bodyStart: number } | null {
  OBJ_HEADER.lastIndex = skipWhite(text, offset);
  const match = OBJ_HEADER.exec(text);
  return match ? { num: Number(match[1]), gen: Number(match[2]), bodyStart: OBJ_HEADER.lastIndex } : null;
}

/** The number after the last "startxref"; -1 when absent. */
export function lastStartxref(text: string): number {
  const at = text.lastIndexOf('startxref');
  if (at < 0) return -1;
  const match = /^\s*(\d+)/.exec(text.slice(at + 9, at + 40));
  return match ? Number(match[1]) : -1;
}

const CLASSIC_ENTRY = /\s*(\d+)\s+(\d+)\s+([nf])/y;
const SUBSECTION = /\s*(\d+)\s+(\d+)/y;

function setOnce(entries: Map<number, ObjectLocation>, num: number, location: ObjectLocation): void {
  if (!entries.has(num)) entries.set(num, location);
}

function readClassic(
  text: string,
  at: number,
  entries: Map<number, ObjectLocation>,
): { trailerAt: number } | null {
  let i = at + 4;
  for (;;) {
    i = skipWhite(text, i);
    if (text.startsWith('trailer', i)) return { trailerAt: i + 7 };
    SUBSECTION.lastIndex = i;
    const section = SUBSECTION.exec(text);
    if (!section) return null;
    const first = Number(section[1]);
    const count = Number(section[2]);
    i = SUBSECTION.lastIndex;
    for (let k = 0; k < count; k += 1) {
      CLASSIC_ENTRY.lastIndex = i;
      const entry = CLASSIC_ENTRY.exec(text);
      if (!entry) return null;
      i = CLASSIC_ENTRY.lastIndex;
      const num = first + k;
      if (entry[3] === 'f') setOnce(entries, num, { kind: 'free' });
      else setOnce(entries, num, { kind: 'offset', offset: Number(entry[1]), gen: Number(entry[2]) });
    }
  }
}

/** Reads a cross-reference stream at an offset into `entries`; its dictionary, or null when it is not one. */
function readXrefStream(
  text: string,
  bytes: Uint8Array,
  offset: number,
  entries: Map<number, ObjectLocation>,
  reading: Reading,
): Map<string, Span> | null {
  const header = headerAt(text, offset);
  if (!header) return null;
  const dict = dictEntries(text, header.bodyStart);
  if (!dict || dict.entries.get('Type')?.text.trim() !== '/XRef') return null;
  const widths = arrayItems(dict.entries.get('W')?.text ?? '').map((w) => parseNumber(w) ?? -1);
  // Rows of no width would repeat for every number /Index claims, billions of them.
  const sound = (w: number) => Number.isInteger(w) && w >= 0 && w <= 8;
  if (widths.length < 3 || !widths.every(sound) || widths.reduce((sum, w) => sum + w, 0) === 0) return null;
  const data = streamBytes(text, bytes, dict.entries, dict.end, undefined, reading.endstreamAfter);
  const decoded = data ? decodeStream(dict.entries, data, reading.budget) : null;
  if (!decoded) return null;
  const size = parseNumber(dict.entries.get('Size')?.text) ?? 0;
  const indexItems = arrayItems(dict.entries.get('Index')?.text ?? `[0 ${size}]`).map(
    (v) => parseNumber(v) ?? 0,
  );
  const rowLength = widths.reduce((sum, w) => sum + w, 0);
  const field = (row: number, which: number, fallback: number) => {
    const width = widths[which] ?? 0;
    if (width === 0) return fallback;
    let start = row;
    for (let w = 0; w < which; w += 1) start += widths[w] ?? 0;
    let value = 0;
    for (let b = 0; b < width; b += 1) value = value * 256 + (decoded[start + b] ?? 0);
    return value;
  };
  let row = 0;
  for (let s = 0; s + 1 < indexItems.length; s += 2) {
    const first = indexItems[s] ?? 0;
    const count = indexItems[s + 1] ?? 0;
    for (let k = 0; k < count && row + rowLength <= decoded.length; k += 1, row += rowLength) {
      const type = field(row, 0, 1);
      const second = field(row, 1, 0);
      const third = field(row, 2, 0);
      if (type === 0) setOnce(entries, first + k, { kind: 'free' });
      else if (type === 1) setOnce(entries, first + k, { kind: 'offset', offset: second, gen: third });
      else if (type === 2) setOnce(entries, first + k, { kind: 'compressed', stream: second, index: third });
    }
  }
  return dict.entries;
}

/** The raw data of a stream whose dictionary ends at `dictEnd`; /Length when sound, else up to "endstream". */
export function streamBytes(
  text: string,
  bytes: Uint8Array,
  entries: Map<string, Span>,
  dictEnd: number,
  lengthOf?: (span: string) => number | null,
  endstreamAfter: (at: number) => number = (at) => text.indexOf('endstream', at),
): Uint8Array | null {
  let at = skipWhite(text, dictEnd);
  if (!text.startsWith('stream', at)) return null;
  at += 6;
  if (text[at] === '\r') at += 1;
  if (text[at] === '\n') at += 1;
  const endstream = endstreamAfter(at);
  const lengthText = entries.get('Length')?.text;
  const length = lengthText === undefined ? null : (lengthOf?.(lengthText) ?? parseNumber(lengthText));
  if (length !== null && length >= 0 && (endstream < 0 || at + length <= endstream))
    return bytes.subarray(at, at + length);
  if (endstream < 0) return null;
  let end = endstream;
  if (text[end - 1] === '\n') end -= 1;
  if (text[end - 1] === '\r') end -= 1;
  return bytes.subarray(at, Math.max(at, end));
}

const DIGIT_0 = 48;
const DIGIT_9 = 57;
const isDigit = (byte: number) => byte >= DIGIT_0 && byte <= DIGIT_9;
/** Bytes that the header pattern's white space matches (NUL is skipped only before the header). */
const isSpace = (byte: number) => byte === 32 || (byte >= 9 && byte <= 13) || byte === 0xa0;
const isWordByte = (byte: number) =>
  isDigit(byte) || (byte >= 65 && byte <= 90) || (byte >= 97 && byte <= 122) || byte === 95;

/** The object number of the "N G obj" header at an offset, read from the bytes as `headerAt` reads text; -1 when none. */
export function headerNumberAt(bytes: Uint8Array, offset: number): number {
  let at = offset;
  for (;;) {
    const byte = bytes[at];
    if (byte === undefined) return -1;
    if (byte === 0 || byte === 32 || byte === 9 || byte === 10 || byte === 12 || byte === 13) at += 1;
    else if (byte === 37) while (at < bytes.length && bytes[at] !== 10 && bytes[at] !== 13) at += 1;
    else break;
  }
  const number = (from: number): [value: number, end: number] => {
    let value = 0;
    let end = from;
    while (end < bytes.length && isDigit(bytes[end] as number))
      value = value * 10 + (bytes[end++] as number) - DIGIT_0;
    return [end > from ? value : -1, end];
  };
  const spaces = (from: number) => {
    let end = from;
    while (end < bytes.length && isSpace(bytes[end] as number)) end += 1;
    return end;
  };
  const [num, afterNum] = number(at);
  const gapOne = spaces(afterNum);
  if (num < 0 || gapOne === afterNum) return -1;
  const [gen, afterGen] = number(gapOne);
  const gapTwo = spaces(afterGen);
  if (gen < 0 || gapTwo === afterGen) return -1;
  const obj = bytes[gapTwo] === 111 && bytes[gapTwo + 1] === 98 && bytes[gapTwo + 2] === 106;
  const next = bytes[gapTwo + 3];
  return obj && (next === undefined || !isWordByte(next)) ? num : -1;
}

/** How much of a file's end is read as text first: a whole save's own section and trailer fit in it. */
const TAIL_BYTES = 64 * 1024;

/**
 * Follows the cross-reference chain from the last startxref: classic sections and
 * streams, /XRefStm and /Prev, never an offset twice; the newest entry of each object
 * wins. Null when any part cannot be read or an entry points at something that is not
 * that object: such a file is only read by scanning, never updated.
 *
 * Without the file's text, only the part from the oldest section on is made text (a
 * save's check reads every file it writes, and the whole file as text is most of that
 * work and garbage); the entries' headers are checked on the bytes.
 */
export function readXrefChain(
  bytes: Uint8Array,
  text?: string,
  budget = new InflateBudget(bytes.length),
): XrefChain | null {
  if (text !== undefined) {
    const found = chainFrom(bytes, text, 0, budget);
    return typeof found === 'number' ? null : found;
  }
  let base = Math.max(0, bytes.length - TAIL_BYTES);
  for (;;) {
    const found = chainFrom(bytes, bytesToLatin1(bytes.subarray(base)), base, budget);
    if (typeof found !== 'number') return found;
    // At least twice as much each time: a chain of many small sections costs a few passes, not one each.
    base = Math.max(0, Math.min(found, bytes.length - 2 * (bytes.length - base)));
  }
}

/** What one reading of a chain shares: the inflate budget and where "endstream" lies. */
interface Reading {
  budget: InflateBudget;
  endstreamAfter: (at: number) => number;
}

/**
 * The chain read from a text of the file from `base` on; a number when a section lies
 * before `base`: the offset to read from instead.
 */
function chainFrom(
  bytes: Uint8Array,
  text: string,
  base: number,
  budget: InflateBudget,
): XrefChain | null | number {
  const tail = bytes.subarray(base);
  const endstreams = new KeywordPositions(text, 'endstream');
  const reading: Reading = { budget, endstreamAfter: (at) => endstreams.next(at) };
  const found = lastStartxref(text);
  if (found < 0) return null;
  const entries = new Map<number, ObjectLocation>();
  const visited = new Set<number>();
  const sizes: number[] = [];
  let trailer: Map<string, Span> | null = null;
  let trailerText = '';
  let usesXrefStream = false;
  let offset: number | null = found;
  while (offset !== null && !visited.has(offset)) {
    visited.add(offset);
    if (offset < 0 || offset >= bytes.length) return null;
    if (offset < base) return offset;
    const local = offset - base;
    const at = skipWhite(text, local);
    let dict: Map<string, Span> | null;
    let dictText = '';
    if (text.startsWith('xref', at)) {
      const classic = readClassic(text, at, entries);
      if (!classic) return null;
      const parsed = dictEntries(text, classic.trailerAt);
      if (!parsed) return null;
      dict = parsed.entries;
      dictText = text.slice(skipWhite(text, classic.trailerAt), parsed.end);
      const hybrid = parseNumber(dict.get('XRefStm')?.text);
      if (hybrid !== null && !visited.has(hybrid)) {
        if (hybrid < base && hybrid >= 0) return hybrid;
        visited.add(hybrid);
        if (!readXrefStream(text, tail, hybrid - base, entries, reading)) return null;
      }
    } else {
      dict = readXrefStream(text, tail, local, entries, reading);
      if (!dict) return null;
      if (trailer === null) usesXrefStream = true;
      const header = headerAt(text, local);
      const parsed = header ? dictEntries(text, header.bodyStart) : null;
      dictText = parsed && header ? text.slice(skipWhite(text, header.bodyStart), parsed.end) : '';
    }
    if (trailer === null) {
      trailer = dict;
      trailerText = dictText;
    }
    const size = parseNumber(dict.get('Size')?.text);
    if (size !== null) sizes.push(size);
    offset = parseNumber(dict.get('Prev')?.text);
  }
  if (!trailer) return null;
  for (const [num, location] of entries) {
    if (location.kind !== 'offset' || num === 0) continue;
    if (headerNumberAt(bytes, location.offset) !== num) return null;
  }
  const shifted = base === 0 ? trailer : shiftSpans(trailer, base);
  return { entries, trailer: shifted, trailerText, usesXrefStream, sizes };
}

/** Spans read from a text that began at `base`, placed in the whole file. */
function shiftSpans(spans: Map<string, Span>, base: number): Map<string, Span> {
  return new Map(
    [...spans].map(([key, span]) => [key, { ...span, start: span.start + base, end: span.end + base }]),
  );
}

export { parseRef };
