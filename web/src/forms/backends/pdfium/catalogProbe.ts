// Reads a PDF's catalog by its cross-reference table alone, so a form-less file is told
// apart without parsing every object. Answers null whenever the file is laid out in a
// way this cheap road does not follow (cross-reference streams, damaged tables); the
// caller then parses the whole file.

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

interface Section {
  /** The catalog's offset when this section lists it; 'free' when it lists it as unused. */
  entry: number | 'free' | null;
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

/**
 * The catalog's dictionary text, name escapes spelled out, when the catalog could be
 * read this way; null when it could not be.
 */
export function catalogByTable(bytes: Uint8Array): string | null {
  const tail = latin1(bytes, bytes.length - TAIL, bytes.length);
  const start =
    /startxref\s+(\d+)\s*%%EOF\s*$/.exec(tail) ?? /startxref\s+(\d+)(?![\s\S]*startxref)/.exec(tail);
  if (!start) return null;
  const latest = readSection(bytes, Number(start[1]), null);
  const rootRef = latest && /\/Root\s+(\d+)\s+\d+\s+R/.exec(latest.trailer);
  if (!rootRef) return null;
  const root = Number(rootRef[1]);
  let offset: number | null = Number(start[1]);
  let catalogAt: number | null = null;
  const seen = new Set<number>();
  while (offset !== null && catalogAt === null) {
    if (seen.has(offset) || seen.size >= MAX_SECTIONS || offset >= bytes.length) return null;
    seen.add(offset);
    const section = readSection(bytes, offset, root);
    if (!section) return null;
    // A hybrid file's stream section can override the table: not followed here.
    if (/\/XRefStm\b/.test(section.trailer) || section.entry === 'free') return null;
    catalogAt = section.entry;
    const previous = /\/Prev\s+(\d+)/.exec(section.trailer);
    offset = previous ? Number(previous[1]) : null;
  }
  if (catalogAt === null) return null;
  const pattern = new RegExp(`^\\s*${root}\\s+\\d+\\s+obj\\b([\\s\\S]*?)\\bendobj\\b`);
  let object: RegExpExecArray | null = null;
  // A catalog is small: read a little, more only when its end is not in sight.
  for (let size = 1024; !object && size <= MAX_OBJECT; size *= 8)
    object = pattern.exec(latin1(bytes, catalogAt, catalogAt + size));
  if (!object) return null;
  const body = unescapeNames(object[1]!);
  return /\/Type\s*\/Catalog\b/.test(body) ? body : null;
}

/** Whether the catalog text holds the key as a whole name. */
export function catalogHasKey(body: string, key: string): boolean {
  return new RegExp(`/${key}(?![^\\s()<>[\\]{}/%])`).test(body);
}

/** True or false when the catalog was read this way; null when it could not be. */
export function catalogHasAcroFormByTable(bytes: Uint8Array): boolean | null {
  const body = catalogByTable(bytes);
  if (body === null) return null;
  // The key spelled only with escapes: let the full parse decide.
  return catalogHasKey(body, 'AcroForm') ? null : false;
}
