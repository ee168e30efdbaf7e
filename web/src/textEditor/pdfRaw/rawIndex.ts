import { KeywordPositions } from './keywords';
import { concatBytes } from '../../lib/concatBytes';
import { bytesToLatin1 } from './latin1';
import { decodeStream, InflateBudget } from './streams';
import { arrayItems, dictEntries, parseNumber, parseRef, skipWhite, valueEnd, type Span } from './tokenizer';
import { headerAt, lastStartxref, readXrefChain, streamBytes, type ObjectLocation } from './xrefChain';

const MAX_BODY = 32 * 1024 * 1024;
const MAX_DEPTH = 64;

type Located =
  { kind: 'offset'; gen: number; bodyStart: number } | { kind: 'compressed'; stream: number; index: number };

/** A read-only view of a PDF's objects, built from its bytes. */
export class RawIndex {
  private readonly bodies = new Map<number, string | null>();
  private readonly objectStreams = new Map<
    number,
    { first: number; offsets: [number, number][]; slots: Map<number, number>; text: string } | null
  >();
  private pageList: number[] | null = null;
  private readonly endobjs: KeywordPositions;
  private readonly endstreams: KeywordPositions;
  private starts: number[] | null = null;

  constructor(
    readonly bytes: Uint8Array,
    readonly text: string,
    private readonly objects: Map<number, Located>,
    readonly root: number,
    readonly usesXrefStream: boolean,
    readonly startxref: number,
    readonly idText: string | null,
    readonly encrypted: boolean,
    readonly highest: number,
    /** True when objects were located through the cross-reference data; only then may updates be written. */
    readonly fromXref: boolean,
    /** The newest trailer's entries (for stream files, the cross-reference stream's dictionary). */
    readonly trailer: Map<string, Span>,
    private readonly budget = new InflateBudget(bytes.length),
  ) {
    this.endobjs = new KeywordPositions(text, 'endobj');
    this.endstreams = new KeywordPositions(text, 'endstream');
  }

  /**
   * Where the text of the object whose body starts at `bodyStart` ends at the latest:
   * its "endobj", or the next object's header when that comes first (a damaged file),
   * so that no two objects' texts overlap and reading every object reads the file once.
   */
  private regionEnd(bodyStart: number): number {
    const starts = (this.starts ??= [...this.objects.values()]
      .flatMap((located) => (located.kind === 'offset' ? [located.bodyStart] : []))
      .sort((a, b) => a - b));
    let low = 0;
    let high = starts.length;
    while (low < high) {
      const middle = (low + high) >>> 1;
      if ((starts[middle] as number) <= bodyStart) low = middle + 1;
      else high = middle;
    }
    const endobj = this.endobjs.next(bodyStart);
    const next = starts[low] ?? this.text.length;
    return endobj >= 0 && endobj < next ? endobj : next;
  }

  has(num: number): boolean {
    return this.objects.has(num);
  }

  objectNumbers(): number[] {
    return [...this.objects.keys()];
  }

  generationOf(num: number): number {
    const located = this.objects.get(num);
    return located?.kind === 'offset' ? located.gen : 0;
  }

  /** Where the object's body starts in the file; null when it is not stored at an offset. */
  bodyStartOf(num: number): number | null {
    const located = this.objects.get(num);
    return located?.kind === 'offset' ? located.bodyStart : null;
  }

  /** The object's text between its header and "endobj"; null when unknown or unreadable. */
  objectBody(num: number): string | null {
    if (this.bodies.has(num)) return this.bodies.get(num) ?? null;
    const located = this.objects.get(num);
    let body: string | null = null;
    if (located?.kind === 'offset') {
      const end = this.endobjs.next(located.bodyStart);
      const region = this.regionEnd(located.bodyStart);
      body =
        end >= 0 && end - located.bodyStart <= MAX_BODY ? this.text.slice(located.bodyStart, region) : null;
    } else if (located?.kind === 'compressed') {
      body = this.compressedBody(located.stream, located.index, num);
    }
    this.bodies.set(num, body);
    return body;
  }

  dictOf(num: number): Map<string, Span> | null {
    const body = this.objectBody(num);
    return body === null ? null : (dictEntries(body, 0)?.entries ?? null);
  }

  dictRef(dict: Map<string, Span> | null, key: string): number | null {
    return parseRef(dict?.get(key)?.text)?.num ?? null;
  }

  dictInt(dict: Map<string, Span> | null, key: string): number | null {
    const value = this.resolve(dict?.get(key)?.text);
    const n = parseNumber(value ?? undefined);
    return n !== null && Number.isInteger(n) ? n : null;
  }

  dictName(dict: Map<string, Span> | null, key: string): string | null {
    const value = this.resolve(dict?.get(key)?.text)?.trim();
    return value?.startsWith('/') ? value.slice(1) : null;
  }

  /** A direct value as it stands, or the body of the object it refers to. */
  resolve(value: string | undefined): string | null {
    if (value === undefined) return null;
    const ref = parseRef(value);
    if (!ref) return value.trim();
    const body = this.objectBody(ref.num);
    if (body === null) return null;
    const start = skipWhite(body, 0);
    return body.slice(start, valueEnd(body, start)).trim();
  }

  /** The decoded data of a stream object; null when unreadable. */
  streamData(num: number): Uint8Array | null {
    const located = this.objects.get(num);
    if (located?.kind !== 'offset') return null;
    // The dictionary is read within the object's own text; the data may run past it.
    const dict = dictEntries(this.text.slice(0, this.regionEnd(located.bodyStart)), located.bodyStart);
    if (!dict) return null;
    const raw = streamBytes(
      this.text,
      this.bytes,
      dict.entries,
      dict.end,
      (length) => parseNumber(this.resolve(length) ?? undefined),
      (at) => this.endstreams.next(at),
    );
    return raw ? decodeStream(dict.entries, raw, this.budget) : null;
  }

  pageNumbers(): number[] {
    if (this.pageList) return this.pageList;
    const pages: number[] = [];
    const visited = new Set<number>();
    const walk = (num: number, depth: number) => {
      if (depth > MAX_DEPTH || visited.has(num)) return;
      visited.add(num);
      const dict = this.dictOf(num);
      if (!dict) return;
      const type = this.dictName(dict, 'Type');
      const kids = this.resolve(dict.get('Kids')?.text);
      if (type === 'Page' || (!kids && type === null)) {
        pages.push(num);
        return;
      }
      for (const kid of arrayItems(kids ?? '')) {
        const ref = parseRef(kid);
        if (ref) walk(ref.num, depth + 1);
      }
    };
    const pagesRoot = this.dictRef(this.dictOf(this.root), 'Pages');
    if (pagesRoot !== null) walk(pagesRoot, 0);
    this.pageList = pages;
    return pages;
  }

  pageNumberAt(index: number): number | null {
    return this.pageNumbers()[index] ?? null;
  }

  /** A page's value for a key, looked up through /Parent when the page does not hold it. */
  pageInherited(page: number, key: string): string | null {
    const visited = new Set<number>();
    let current: number | null = page;
    for (let depth = 0; current !== null && depth <= MAX_DEPTH && !visited.has(current); depth += 1) {
      visited.add(current);
      const dict = this.dictOf(current);
      const value = dict?.get(key)?.text;
      if (value !== undefined) return value;
      current = this.dictRef(dict, 'Parent');
    }
    return null;
  }

  contentRefs(pageBody: string): number[] {
    const contents = dictEntries(pageBody, 0)?.entries.get('Contents')?.text;
    if (!contents) return [];
    const direct = parseRef(contents);
    if (direct) {
      // A reference to an array of references is an array too.
      const target = this.resolve(contents);
      if (target?.startsWith('[')) return arrayItems(target).flatMap((item) => parseRef(item)?.num ?? []);
      return [direct.num];
    }
    return arrayItems(contents).flatMap((item) => parseRef(item)?.num ?? []);
  }

  /** The page's content streams decoded and joined, each followed by a newline. */
  pageContent(page: number): Uint8Array | null {
    const body = this.objectBody(page);
    if (body === null) return null;
    const parts: Uint8Array[] = [];
    for (const ref of this.contentRefs(body)) {
      const data = this.streamData(ref);
      if (!data) return null;
      parts.push(data, new Uint8Array([10]));
    }
    return concatBytes(parts);
  }

  private compressedBody(stream: number, index: number, num: number): string | null {
    // An object stream is never itself compressed; a table that says so is damaged (and would loop).
    if (this.objects.get(stream)?.kind !== 'offset') return null;
    if (!this.objectStreams.has(stream)) {
      const dict = this.dictOf(stream);
      const data = this.streamData(stream);
      const first = this.dictInt(dict, 'First');
      const count = this.dictInt(dict, 'N');
      if (!data || first === null || count === null) this.objectStreams.set(stream, null);
      else {
        const text = bytesToLatin1(data);
        const numbers = text.slice(0, first).trim().split(/\s+/).map(Number);
        const offsets: [number, number][] = [];
        // A damaged /N can claim billions of objects; only the pairs the header holds exist.
        const held = Math.min(count, Math.floor(numbers.length / 2));
        const slots = new Map<number, number>();
        for (let i = 0; i < held; i += 1) {
          const inner = numbers[2 * i] ?? -1;
          offsets.push([inner, numbers[2 * i + 1] ?? 0]);
          if (!slots.has(inner)) slots.set(inner, i);
        }
        this.objectStreams.set(stream, { first, offsets, slots, text });
      }
    }
    const held = this.objectStreams.get(stream);
    if (!held) return null;
    const slot = held.offsets[index]?.[0] === num ? index : (held.slots.get(num) ?? -1);
    const entry = held.offsets[slot];
    if (!entry) return null;
    const start = held.first + entry[1];
    const next = held.offsets[slot + 1];
    return held.text.slice(start, next ? held.first + next[1] : held.text.length);
  }
}

function findTrailerByScan(text: string): { root: number | null; id: string | null } {
  let id: string | null = null;
  for (let at = text.lastIndexOf('trailer'); at >= 0; at = text.lastIndexOf('trailer', at - 1)) {
    const window = text.slice(at, at + 2048 + 7);
    id ??= /\/ID\s*(\[[^\]]*\])/.exec(window)?.[1] ?? null;
    const root = /\/Root\s+(\d+)\s+\d+\s+R/.exec(window);
    if (root) return { root: Number(root[1]), id };
    if (at === 0) break;
  }
  const root = /\/Root\s+(\d+)\s+\d+\s+R/.exec(text);
  // An /ID is two short strings; an array left open is not one, and must not be followed to the end of the file.
  return {
    root: root ? Number(root[1]) : null,
    id: id ?? /\/ID\s*(\[[^\]]{0,4096}\])/.exec(text)?.[1] ?? null,
  };
}

/** Finds objects by scanning for "N G obj"; a later definition replaces an earlier one. */
function scanObjects(text: string): Map<number, Located> {
  const objects = new Map<number, Located>();
  const pattern = /(?<!\d)(\d+)\s+(\d+)\s+obj\b/g;
  for (let match = pattern.exec(text); match; match = pattern.exec(text)) {
    objects.set(Number(match[1]), { kind: 'offset', gen: Number(match[2]), bodyStart: pattern.lastIndex });
  }
  return objects;
}

function locate(text: string, entries: Map<number, ObjectLocation>): Map<number, Located> {
  const objects = new Map<number, Located>();
  for (const [num, location] of entries) {
    if (location.kind === 'offset') {
      const header = headerAt(text, location.offset);
      if (header) objects.set(num, { kind: 'offset', gen: location.gen, bodyStart: header.bodyStart });
    } else if (location.kind === 'compressed') objects.set(num, location);
  }
  return objects;
}

/** The largest number, without spreading a huge list onto the call stack. */
function largest(values: number[]): number {
  let max = 0;
  for (const value of values) if (value > max) max = value;
  return max;
}

/** Builds the raw index of a PDF; null when it has no header near the start, no objects or no root. */
export function parseRawIndex(bytes: Uint8Array): RawIndex | null {
  try {
    return buildRawIndex(bytes);
  } catch {
    return null;
  }
}

function buildRawIndex(bytes: Uint8Array): RawIndex | null {
  const text = bytesToLatin1(bytes);
  const header = text.indexOf('%PDF-');
  if (header < 0 || header > 1024) return null;
  const startxref = lastStartxref(text);
  const budget = new InflateBudget(bytes.length);
  const chain = readXrefChain(bytes, text, budget);
  const encrypted = /\/Encrypt\s*(\d+\s+\d+\s+R|<<)/.test(text);
  if (chain) {
    const objects = locate(text, chain.entries);
    const root = parseRef(chain.trailer.get('Root')?.text)?.num ?? null;
    if (objects.size === 0 || root === null) return null;
    const highest = largest([...objects.keys(), ...chain.sizes.map((size) => size - 1)]);
    const id = chain.trailer.get('ID')?.text ?? null;
    return new RawIndex(
      bytes,
      text,
      objects,
      root,
      chain.usesXrefStream,
      startxref,
      id,
      encrypted,
      highest,
      true,
      chain.trailer,
      budget,
    );
  }
  const objects = scanObjects(text);
  const trailer = findTrailerByScan(text);
  if (objects.size === 0 || trailer.root === null) return null;
  addCompressedByScan(bytes, text, objects, budget);
  const sizes = [...text.matchAll(/\/Size\s+(\d+)/g)].map((match) => Number(match[1]) - 1);
  const highest = largest([...objects.keys(), ...sizes]);
  const usesXrefStream = startxref >= 0 && !text.startsWith('xref', skipWhite(text, startxref));
  return new RawIndex(
    bytes,
    text,
    objects,
    trailer.root,
    usesXrefStream,
    startxref,
    trailer.id,
    encrypted,
    highest,
    false,
    new Map(),
    budget,
  );
}

/** Objects that live only in object streams, for a file whose cross-reference data cannot be used. */
function addCompressedByScan(
  bytes: Uint8Array,
  text: string,
  objects: Map<number, Located>,
  budget: InflateBudget,
): void {
  const probe = new RawIndex(bytes, text, objects, 0, false, -1, null, false, 0, false, new Map(), budget);
  for (const num of [...objects.keys()]) {
    const dict = probe.dictOf(num);
    if (probe.dictName(dict, 'Type') !== 'ObjStm') continue;
    const data = probe.streamData(num);
    const first = probe.dictInt(dict, 'First');
    if (!data || first === null) continue;
    const numbers = bytesToLatin1(data.subarray(0, first)).trim().split(/\s+/).map(Number);
    for (let i = 0; i + 1 < numbers.length; i += 2) {
      const inner = numbers[i] ?? -1;
      if (inner >= 0 && !objects.has(inner))
        objects.set(inner, { kind: 'compressed', stream: num, index: i / 2 });
    }
  }
}
