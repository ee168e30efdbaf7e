// Reads a PDF's catalog through its cross-reference tables or streams (and the object
// stream holding the catalog), so a form-less file is told apart, and a form file found,
// without parsing every object. Answers null whenever the file is laid out
// in a way this cheap road does not follow (hybrid or damaged sections, filters other
// than Flate); the caller then parses the whole file.

import { inflate, MAX_INFLATED_STREAM } from '../../../lib/inflate';

const TAIL = 2048;
const MAX_SECTIONS = 64;
const MAX_OBJECT = 65536;

// Only ASCII is matched below, where windows-1252 and Latin-1 agree.
const decoder = new TextDecoder('latin1');
const latin1 = (bytes: Uint8Array, from: number, to: number): string =>
  decoder.decode(bytes.subarray(Math.max(0, from), Math.min(to, bytes.length)));

function skipSpace(bytes: Uint8Array, at: number): number {
  while (
    at < bytes.length &&
    (bytes[at] === 32 ||
      bytes[at] === 10 ||
      bytes[at] === 13 ||
      bytes[at] === 9 ||
      bytes[at] === 12 ||
      bytes[at] === 0)
  )
    at++;
  return at;
}

/** Where a section puts an object: at an offset, inside an object stream, or nowhere. */
type Entry = number | { stream: number; index: number } | 'free' | null;

interface Section {
  /** The wanted object's place when this section lists it; 'free' when it lists it as unused. */
  entry: Entry;
  /** The trailer's text (a stream section's dictionary). */
  trailer: string;
}

/** One classic cross-reference section at `at`, looking up object `wanted` (or none). */
function readSection(bytes: Uint8Array, at: number, wanted: number | null): Section | null {
  let cursor = skipSpace(bytes, at);
  if (latin1(bytes, cursor, cursor + 4) !== 'xref') return null;
  cursor += 4;
  let entry: Section['entry'] = null;
  for (;;) {
    cursor = skipSpace(bytes, cursor);
    const header = /^(\d+)[ \t]+(\d+)/.exec(latin1(bytes, cursor, cursor + 40));
    if (!header) break;
    const first = Number(header[1]);
    const count = Number(header[2]);
    cursor = skipSpace(bytes, cursor + header[0].length);
    if (wanted !== null && entry === null && wanted >= first && wanted < first + count) {
      const row = /^(\d{10}) (\d{5}) ([nf])/.exec(
        latin1(bytes, cursor + (wanted - first) * 20, cursor + (wanted - first) * 20 + 18),
      );
      if (!row) return null;
      entry = row[3] === 'n' ? Number(row[1]) : 'free';
    }
    cursor += count * 20;
    if (cursor > bytes.length) return null;
  }
  if (latin1(bytes, cursor, cursor + 7) !== 'trailer') return null;
  const trailer = latin1(bytes, cursor + 7, cursor + 7 + 4096);
  const end = trailer.indexOf('startxref');
  return { entry, trailer: end >= 0 ? trailer.slice(0, end) : trailer };
}

/** Name escapes (#41 for "A") spelled out, so an escaped key is seen. */
const unescapeNames = (text: string) =>
  text.replace(/#([0-9A-Fa-f]{2})/g, (_match, hex: string) => String.fromCharCode(parseInt(hex, 16)));

const numberIn = (dict: string, key: string): number | null => {
  const match = new RegExp(`/${key}\\s+(\\d+)(?!\\s+\\d+\\s+R)`).exec(dict);
  return match ? Number(match[1]) : null;
};

interface DecodedStream {
  dict: string;
  data: Uint8Array;
}

// A lookup visits the newest cross-reference stream once for the trailer and again for
// each object it places: each stream of a buffer is inflated once.
const decoded = new WeakMap<Uint8Array, Map<number, DecodedStream | null>>();

function streamAt(bytes: Uint8Array, at: number): DecodedStream | null {
  let byOffset = decoded.get(bytes);
  if (!byOffset) {
    byOffset = new Map();
    decoded.set(bytes, byOffset);
  }
  let stream = byOffset.get(at);
  if (stream === undefined) {
    stream = decodeStreamAt(bytes, at);
    byOffset.set(at, stream);
  }
  return stream;
}

/**
 * The dictionary text and decoded data of the stream object at `at`: Flate only, with
 * PNG "none" and "up" rows undone (what cross-reference streams use); null otherwise.
 */
function decodeStreamAt(bytes: Uint8Array, at: number): DecodedStream | null {
  const head = latin1(bytes, at, at + MAX_OBJECT);
  const match = /^\s*\d+\s+\d+\s+obj\s*<<([\s\S]*?)>>\s*stream\r?\n/.exec(head);
  if (!match) return null;
  const dict = unescapeNames(match[1]!);
  const start = at + match[0].length;
  let length = numberIn(dict, 'Length');
  if (length === null) {
    const end = latin1(bytes, start, start + MAX_INFLATED_STREAM).indexOf('endstream');
    if (end < 0) return null;
    length = end;
  }
  const raw = bytes.subarray(start, Math.min(bytes.length, start + length));
  const filter = /\/Filter\s*(\[\s*)?\/(\w+)\s*(\])?/.exec(dict);
  let data: Uint8Array | null = raw;
  if (filter) {
    if (filter[2] !== 'FlateDecode' || /\/Filter\s*\[\s*\/\w+\s+\//.test(dict)) return null;
    data = inflate(raw);
  }
  if (!data) return null;
  const predictor = numberIn(dict, 'Predictor') ?? 1;
  if (predictor === 1) return { dict, data };
  if (predictor < 10) return null;
  const columns = numberIn(dict, 'Columns') ?? 1;
  if ((numberIn(dict, 'Colors') ?? 1) !== 1 || (numberIn(dict, 'BitsPerComponent') ?? 8) !== 8) return null;
  const rows = Math.floor(data.length / (columns + 1));
  const out = new Uint8Array(rows * columns);
  for (let row = 0; row < rows; row += 1) {
    const filterByte = data[row * (columns + 1)];
    if (filterByte !== 0 && filterByte !== 2) return null;
    for (let column = 0; column < columns; column += 1) {
      const value = data[row * (columns + 1) + 1 + column]!;
      const above = row > 0 && filterByte === 2 ? out[(row - 1) * columns + column]! : 0;
      out[row * columns + column] = (value + above) & 0xff;
    }
  }
  return { dict, data: out };
}

/** One cross-reference stream section at `at`, looking up object `wanted` (or none). */
function readStreamSection(bytes: Uint8Array, at: number, wanted: number | null): Section | null {
  const stream = streamAt(bytes, at);
  if (!stream || !/\/Type\s*\/XRef\b/.test(stream.dict)) return null;
  const widths = /\/W\s*\[\s*(\d+)\s+(\d+)\s+(\d+)\s*\]/.exec(stream.dict)?.slice(1).map(Number);
  const size = numberIn(stream.dict, 'Size');
  if (!widths || size === null || widths.some((width) => width > 8)) return null;
  const index = /\/Index\s*\[([\d\s]*)\]/.exec(stream.dict)?.[1]!.trim().split(/\s+/).map(Number) ?? [
    0,
    size,
  ];
  const rowLength = widths[0]! + widths[1]! + widths[2]!;
  const field = (from: number, width: number) => {
    let value = 0;
    for (let byte = 0; byte < width; byte += 1) value = value * 256 + stream.data[from + byte]!;
    return value;
  };
  let entry: Entry = null;
  let row = 0;
  for (let pair = 0; pair + 1 < index.length && wanted !== null && entry === null; pair += 2) {
    const first = index[pair]!;
    const count = index[pair + 1]!;
    if (wanted >= first && wanted < first + count) {
      const from = (row + wanted - first) * rowLength;
      if (from + rowLength > stream.data.length) return null;
      const type = widths[0] === 0 ? 1 : field(from, widths[0]!);
      const second = field(from + widths[0]!, widths[1]!);
      const third = field(from + widths[0]! + widths[1]!, widths[2]!);
      entry =
        type === 0 ? 'free' : type === 1 ? second : type === 2 ? { stream: second, index: third } : null;
    }
    row += count;
  }
  return { entry, trailer: stream.dict };
}

/** Where the newest section listing object `wanted` puts it, following /Prev; null when unknown. */
function locate(bytes: Uint8Array, start: number, wanted: number): Entry {
  let offset: number | null = start;
  const seen = new Set<number>();
  while (offset !== null) {
    if (seen.has(offset) || seen.size >= MAX_SECTIONS || offset >= bytes.length) return null;
    seen.add(offset);
    const section = readSection(bytes, offset, wanted) ?? readStreamSection(bytes, offset, wanted);
    if (!section) return null;
    // A hybrid file's stream section can override the table: not followed here.
    if (/\/XRefStm\b/.test(section.trailer) || section.entry === 'free') return null;
    if (section.entry !== null) return section.entry;
    const previous = /\/Prev\s+(\d+)/.exec(section.trailer);
    offset = previous ? Number(previous[1]) : null;
  }
  return null;
}

/** Object `wanted`'s text from the object stream at `at`; null when it is not there. */
function fromObjectStream(bytes: Uint8Array, at: number, wanted: number, index: number): string | null {
  const stream = streamAt(bytes, at);
  const count = stream && numberIn(stream.dict, 'N');
  const first = stream && numberIn(stream.dict, 'First');
  if (!stream || count === null || first === null || index >= count) return null;
  const header = latin1(stream.data, 0, first).trim().split(/\s+/).map(Number);
  if (header[index * 2] !== wanted) return null;
  const from = first + header[index * 2 + 1]!;
  const to = index + 1 < count ? first + header[index * 2 + 3]! : stream.data.length;
  return latin1(stream.data, from, to);
}

/** A file's objects read one by one through its cross-reference sections. */
export interface ObjectReader {
  /** The newest trailer's text (a stream section's dictionary), names as they stand. */
  trailer: string;
  /**
   * Object `wanted`'s text between its header and "endobj", names as they stand; null
   * when the sections do not place it or it is not found where they say.
   */
  object(wanted: number): string | null;
}

/** A reader of the file's objects by number; null when its newest section cannot be read. */
export function objectReader(bytes: Uint8Array): ObjectReader | null {
  const tail = latin1(bytes, bytes.length - TAIL, bytes.length);
  const found =
    /startxref\s+(\d+)\s*%%EOF\s*$/.exec(tail) ?? /startxref\s+(\d+)(?![\s\S]*startxref)/.exec(tail);
  if (!found) return null;
  const start = Number(found[1]);
  const latest = readSection(bytes, start, null) ?? readStreamSection(bytes, start, null);
  if (!latest) return null;
  const object = (wanted: number): string | null => {
    const at = locate(bytes, start, wanted);
    if (at === null || at === 'free') return null;
    if (typeof at !== 'number') {
      const holder = locate(bytes, start, at.stream);
      return typeof holder === 'number' ? fromObjectStream(bytes, holder, wanted, at.index) : null;
    }
    const pattern = new RegExp(`^\\s*${wanted}\\s+\\d+\\s+obj\\b([\\s\\S]*?)\\bendobj\\b`);
    let match: RegExpExecArray | null = null;
    // Most objects are small: read a little, more only when the end is not in sight.
    for (let size = 1024; !match && size <= MAX_OBJECT; size *= 8)
      match = pattern.exec(latin1(bytes, at, at + size));
    return match ? match[1]! : null;
  };
  return { trailer: latest.trailer, object };
}

function catalogText(bytes: Uint8Array): string | null {
  const reader = objectReader(bytes);
  const rootRef = reader && /\/Root\s+(\d+)\s+\d+\s+R/.exec(unescapeNames(reader.trailer));
  const body = rootRef ? reader.object(Number(rootRef[1])) : null;
  return body === null ? null : unescapeNames(body);
}

/**
 * The catalog's dictionary text, name escapes spelled out, when the catalog could be
 * read through the file's cross-reference tables or streams; null when it could not be.
 */
export function catalogOf(bytes: Uint8Array): string | null {
  const body = catalogText(bytes);
  return body !== null && /\/Type\s*\/Catalog\b/.test(body) ? body : null;
}

/** Whether the catalog text holds the key as a whole name. */
export function catalogHasKey(body: string, key: string): boolean {
  return new RegExp(`/${key}(?![^\\s()<>[\\]{}/%])`).test(body);
}

/**
 * Whether the catalog names a form, read through the file's cross-reference tables or
 * streams; null when the catalog could not be read that way.
 */
export function catalogHasAcroForm(bytes: Uint8Array): boolean | null {
  const body = catalogOf(bytes);
  return body === null ? null : catalogHasKey(body, 'AcroForm');
}
