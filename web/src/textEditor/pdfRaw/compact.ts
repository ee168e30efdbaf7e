import { concatBytes } from '../../lib/concatBytes';
import { bytesToLatin1, latin1ToBytes } from './latin1';
import { headerAt, lastStartxref, readXrefChain } from './xrefChain';

// The engine writes every object it ever made for the document, used or not. Each
// regeneration of an edited page makes a new content stream, and the editor regenerates
// while the user types (to read positions back) and before each serialisation, so a
// saved file carried one dead copy of the page's content per refresh. A whole file as
// the engine writes it (one classic section) is copied without the objects nothing
// reaches; object numbers stay as they are, so every reference still holds.

const REFERENCE = /(\d+)\s+(\d+)\s+R\b/g;

interface Span {
  num: number;
  gen: number;
  start: number;
  end: number;
}

/** The objects a text refers to. Stream data may look like a reference: that only keeps more. */
function referencesIn(text: string): number[] {
  return [...text.matchAll(REFERENCE)].map((match) => Number(match[1]));
}

/** The objects of a whole file written as one classic section of plain objects, in file order. */
interface ClassicFile {
  text: string;
  spans: Span[];
  trailer: Map<string, { text: string }>;
  size: number;
}

function classicFile(bytes: Uint8Array): ClassicFile | null {
  const text = bytesToLatin1(bytes);
  const chain = readXrefChain(bytes, text);
  const xrefAt = lastStartxref(text);
  if (!chain || chain.usesXrefStream || xrefAt <= 0 || xrefAt > text.length) return null;
  if (['Prev', 'XRefStm', 'Encrypt'].some((key) => chain.trailer.has(key))) return null;
  const spans: Span[] = [];
  for (const [num, location] of chain.entries) {
    if (location.kind === 'compressed') return null;
    if (location.kind === 'offset') spans.push({ num, gen: location.gen, start: location.offset, end: 0 });
  }
  spans.sort((p, q) => p.start - q.start);
  for (let i = 0; i < spans.length; i += 1) {
    const span = spans[i] as Span;
    span.end = spans[i + 1]?.start ?? xrefAt;
    const header = headerAt(text, span.start);
    if (header?.num !== span.num || !text.slice(span.start, span.end).trimEnd().endsWith('endobj'))
      return null;
  }
  const size = Math.max(...chain.sizes, ...spans.map((span) => span.num + 1));
  return { text, spans, trailer: chain.trailer, size };
}

/** The file written again: the objects `part` gives (null leaves one out) in file order, then a new table. */
function rewritten(
  bytes: Uint8Array,
  file: ClassicFile,
  part: (span: Span) => Uint8Array | null,
): Uint8Array {
  const first = file.spans[0]?.start ?? bytes.length;
  const parts: Uint8Array[] = [bytes.subarray(0, first)];
  let length = first;
  const offsets = new Map<number, { offset: number; gen: number }>();
  for (const span of file.spans) {
    const written = part(span);
    if (!written) continue;
    offsets.set(span.num, { offset: length, gen: span.gen });
    parts.push(written);
    length += written.length;
  }
  return concatBytes([...parts, latin1ToBytes(classicSection(offsets, file.size, file.trailer, length))]);
}

/** The objects the trailer reaches, through every reference in their text. */
function reachable(file: ClassicFile): Set<number> {
  const byNumber = new Map(file.spans.map((span) => [span.num, span]));
  const reached = new Set<number>();
  const pending = [...file.trailer.values()].flatMap((value) => referencesIn(value.text));
  while (pending.length > 0) {
    const num = pending.pop() as number;
    const span = byNumber.get(num);
    if (reached.has(num) || !span) continue;
    reached.add(num);
    pending.push(...referencesIn(file.text.slice(span.start, span.end)));
  }
  return reached;
}

/** Gives an object's new body from its number, generation and body as written; null keeps it. */
export type BodyOf = (num: number, gen: number, written: string) => string | null;

/**
 * The whole file written once: without its unreachable objects when `dropUnreachable`,
 * with the bodies `body` gives in place of the ones written. Null when neither changes
 * anything, or when the file is not a single classic section of plain objects (updates,
 * streams of objects, encryption). A save used to read and copy the file once for each.
 */
export function rewrittenWhole(
  bytes: Uint8Array,
  options: { dropUnreachable?: boolean; body?: BodyOf },
): Uint8Array | null {
  const file = classicFile(bytes);
  if (!file) return null;
  const reached = options.dropUnreachable ? reachable(file) : null;
  const dropping = reached !== null && reached.size < file.spans.length;
  const { body } = options;
  if (!dropping && !body) return null;
  let changed = dropping;
  const result = rewritten(bytes, file, (span) => {
    if (reached && !reached.has(span.num)) return null;
    const replaced = body ? replacedBody(file, span, body) : null;
    if (replaced === null) return bytes.subarray(span.start, span.end);
    changed = true;
    return latin1ToBytes(replaced);
  });
  return changed ? result : null;
}

function replacedBody(file: ClassicFile, span: Span, body: BodyOf): string | null {
  const text = file.text.slice(span.start, span.end);
  const header = headerAt(file.text, span.start);
  const close = text.lastIndexOf('endobj');
  const start = header ? header.bodyStart - span.start : -1;
  const replaced = start > 0 && close > start ? body(span.num, span.gen, text.slice(start, close)) : null;
  return replaced === null ? null : `${span.num} ${span.gen} obj\n${replaced.trim()}\nendobj\n`;
}

/**
 * The file without its unreachable objects; null when it has none, or when it is not a
 * single classic section of plain objects (updates, streams of objects, encryption).
 */
export function withoutUnreachable(bytes: Uint8Array): Uint8Array | null {
  return rewrittenWhole(bytes, { dropUnreachable: true });
}

/**
 * The file with the bodies `body` gives in place of the ones written; null when none
 * changes, or when the file is not a single classic section of plain objects.
 */
export function withObjectBodies(bytes: Uint8Array, body: BodyOf): Uint8Array | null {
  return rewrittenWhole(bytes, { body });
}

/**
 * One classic section listing every number below `size`: the objects at their offsets,
 * every other number free, the free ones linked from object 0 as readers expect.
 */
function classicSection(
  offsets: Map<number, { offset: number; gen: number }>,
  size: number,
  trailer: Map<string, { text: string }>,
  xrefAt: number,
): string {
  const free = Array.from({ length: size }, (_, num) => num).filter((num) => num > 0 && !offsets.has(num));
  const nextFree = new Map(free.map((num, i) => [num, free[i + 1] ?? 0]));
  let section = `xref\n0 ${size}\n${String(free[0] ?? 0).padStart(10, '0')} 65535 f \n`;
  for (let num = 1; num < size; num += 1) {
    const entry = offsets.get(num);
    section += entry
      ? `${String(entry.offset).padStart(10, '0')} ${String(entry.gen).padStart(5, '0')} n \n`
      : `${String(nextFree.get(num) ?? 0).padStart(10, '0')} 00001 f \n`;
  }
  const kept = [...trailer]
    .filter(([key]) => key !== 'Size')
    .map(([key, value]) => ` /${key} ${value.text}`)
    .join('');
  return `${section}trailer\n<< /Size ${size}${kept} >>\nstartxref\n${xrefAt}\n%%EOF\n`;
}

/**
 * The engine's whole file with its cross-reference section rewritten to list as free
 * every number it leaves out (an edited page's old content, say): some readers reject
 * a table with numbers neither in use nor free. Null when nothing is left out, or when
 * the file is not one classic section.
 */
export function withFreeGaps(bytes: Uint8Array): Uint8Array | null {
  const chain = readXrefChain(bytes);
  const xrefAt = lastStartxref(bytesToLatin1(bytes.subarray(Math.max(0, bytes.length - 1024))));
  if (!chain || chain.usesXrefStream || xrefAt <= 0 || xrefAt > bytes.length) return null;
  if (['Prev', 'XRefStm', 'Encrypt'].some((key) => chain.trailer.has(key))) return null;
  const offsets = new Map<number, { offset: number; gen: number }>();
  for (const [num, location] of chain.entries) {
    if (location.kind === 'compressed') return null;
    if (location.kind === 'offset' && num > 0)
      offsets.set(num, { offset: location.offset, gen: location.gen });
  }
  const size = Math.max(...chain.sizes, ...[...offsets.keys()].map((num) => num + 1));
  const gaps = Array.from({ length: size }, (_, num) => num).some((num) => !chain.entries.has(num));
  if (!gaps) return null;
  return concatBytes([
    bytes.subarray(0, xrefAt),
    latin1ToBytes(classicSection(offsets, size, chain.trailer, xrefAt)),
  ]);
}
