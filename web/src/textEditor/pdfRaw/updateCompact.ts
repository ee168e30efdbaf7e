import { incrementalUpdate, SECTION_KEYS, type UpdateObject } from './incrementalWriter';
import { parseRawIndex, type RawIndex } from './rawIndex';
import { sameObject, type ObjectText } from './sameValue';
import { dictEntries, parseNumber } from './tokenizer';
import { headerAt, readXrefChain, streamBytes } from './xrefChain';

// A signed file can only grow by updates appended to it. The engine's update holds
// every object it ever made or touched: each regeneration of an edited page leaves a
// content stream (and fonts) behind, and objects it only read come back rewritten
// unchanged, the signature's own dictionary among them. The update as it should be
// holds the objects that changed, in their final form, and nothing dead.

const REFERENCE = /(\d+)\s+(\d+)\s+R\b/g;

interface Written {
  gen: number;
  bodyStart: number;
}

/** The part of a body that can hold references: a stream's dictionary, or all of it. */
function referringPart(body: string): string {
  const dict = dictEntries(body, 0);
  if (!dict) return body;
  return /^\s*stream\b/.test(body.slice(dict.end)) ? body.slice(0, dict.end) : body;
}

/** Object numbers reachable from the trailers' references, through the newest version of each. */
function reachable(index: RawIndex, roots: string[]): Set<number> {
  const reached = new Set<number>();
  const pending = roots.flatMap((text) => [...text.matchAll(REFERENCE)].map((match) => Number(match[1])));
  while (pending.length > 0) {
    const num = pending.pop() as number;
    if (reached.has(num)) continue;
    reached.add(num);
    const body = index.objectBody(num);
    if (body !== null)
      for (const match of referringPart(body).matchAll(REFERENCE)) pending.push(Number(match[1]));
  }
  return reached;
}

/** An object's body as written at a known place: its text and, for a stream, its data as stored. */
function objectAt(
  text: string,
  bytes: Uint8Array,
  bodyStart: number,
  lengthOf: (span: string) => number | null,
): (ObjectText & { end: number }) | null {
  const dict = dictEntries(text, bodyStart);
  let dataEnd = bodyStart;
  let streamRaw: Uint8Array | null | undefined;
  if (dict && /^\s*stream\b/.test(text.slice(dict.end, dict.end + 16))) {
    streamRaw = streamBytes(text, bytes, dict.entries, dict.end, lengthOf);
    if (!streamRaw) return null;
    dataEnd = streamRaw.byteOffset - bytes.byteOffset + streamRaw.length;
  }
  const end = text.indexOf('endobj', dataEnd);
  if (end < 0) return null;
  return { text: text.slice(bodyStart, streamRaw === undefined ? end : dataEnd), streamRaw, end };
}

/**
 * `whole` rewritten as `opened` plus one update holding only the objects that are
 * reachable and differ from their version in `opened`; every byte of `opened` stays.
 * Null when `whole` does not begin with `opened`, or when either file has something
 * this cannot carry over soundly (no readable cross-reference data,
 * objects freed or compressed by the updates, a changed trailer).
 */
export function updateWithoutDeadObjects(opened: Uint8Array, whole: Uint8Array): Uint8Array | null {
  if (opened.length === 0 || whole.length <= opened.length) return null;
  for (let i = 0; i < opened.length; i += 1) if (opened[i] !== whole[i]) return null;
  const base = parseRawIndex(opened);
  const index = parseRawIndex(whole);
  // An encrypted file's objects are copied as written: each is encrypted under its own
  // number, which stays. Its rewritten strings and streams never compare equal, so they
  // are kept; only what nothing reaches is left out.
  if (!base?.fromXref || !index?.fromXref) return null;
  // The index's text of the file serves the chain and the bodies alike.
  const text = index.text;
  const chain = readXrefChain(whole, text);
  if (!chain) return null;
  for (const [key, span] of chain.trailer) {
    if (SECTION_KEYS.has(key) || key === 'ID') continue;
    const before = base.trailer.get(key);
    if (!before || before.text.replace(/\s+/g, ' ') !== span.text.replace(/\s+/g, ' ')) return null;
  }
  const baseChain = readXrefChain(opened);
  if (!baseChain) return null;
  const written = new Map<number, Written>();
  for (const [num, location] of chain.entries) {
    const previous = base.has(num);
    const before = baseChain.entries.get(num);
    if (location.kind === 'free') {
      if (previous) return null;
    } else if (location.kind === 'compressed') {
      // Only objects the opened file itself keeps in its object streams.
      if (
        before?.kind !== 'compressed' ||
        before.stream !== location.stream ||
        before.index !== location.index
      )
        return null;
    } else if (location.offset >= opened.length) {
      const header = headerAt(text, location.offset);
      if (header?.num !== num || header.gen !== (previous ? base.generationOf(num) : 0)) return null;
      written.set(num, { gen: header.gen, bodyStart: header.bodyStart });
    }
  }
  const lengthOf = (span: string) => parseNumber(index.resolve(span) ?? undefined);
  const baseText = base.text;
  const reached = reachable(
    index,
    [...base.trailer.values(), ...chain.trailer.values()].map((span) => span.text),
  );
  const kept: UpdateObject[] = [];
  for (const [num, { bodyStart }] of written) {
    if (!reached.has(num)) continue;
    const newer = objectAt(text, whole, bodyStart, lengthOf);
    if (!newer) return null;
    if (base.has(num)) {
      const olderStart = base.bodyStartOf(num);
      const older =
        olderStart === null
          ? { text: base.objectBody(num) ?? '' }
          : objectAt(baseText, opened, olderStart, (span) => parseNumber(base.resolve(span) ?? undefined));
      if (older && sameObject(newer, older)) continue;
    }
    kept.push({ num, body: whole.subarray(bodyStart, newer.end) });
  }
  const result = incrementalUpdate(base, kept);
  return result && readXrefChain(result) ? result : null;
}
