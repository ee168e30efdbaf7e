import { incrementalUpdate, SECTION_KEYS, textObject, type UpdateObject } from '../pdfRaw/incrementalWriter';
import { parseRawIndex } from '../pdfRaw/rawIndex';
import { readXrefChain } from '../pdfRaw/xrefChain';

// When the engine had to rebuild a damaged file's cross-reference data, its full save
// writes what it reaches from the catalog and keeps the old trailer's /Info reference,
// but not the object it names: the saved file lost its title and author, and readers
// complain of a missing object. Those objects are copied back from the file as read.

const REFERENCE = /(\d+)\s+(\d+)\s+R\b/g;

const referencesIn = (text: string) => [...text.matchAll(REFERENCE)].map((match) => Number(match[1]));

/**
 * The saved file with the objects its trailer names but lacks (and what they refer to)
 * appended from the opened file; null when nothing is missing or it cannot be found.
 */
export function withTrailerObjectsRestored(opened: Uint8Array, saved: Uint8Array): Uint8Array | null {
  const chain = readXrefChain(saved);
  if (!chain || opened.length === 0) return null;
  const present = (num: number) => {
    const location = chain.entries.get(num);
    return location !== undefined && location.kind !== 'free';
  };
  const named = [...chain.trailer]
    .filter(([key]) => !SECTION_KEYS.has(key) && key !== 'Root' && key !== 'Encrypt')
    .flatMap(([, span]) => referencesIn(span.text));
  if (named.every(present)) return null;
  const source = parseRawIndex(opened);
  const target = parseRawIndex(saved);
  // Strings of an encrypted file cannot be copied into a file saved without its security.
  if (!source || source.encrypted || !target?.fromXref) return null;
  const objects: UpdateObject[] = [];
  const pending = named.filter((num) => !present(num));
  const seen = new Set<number>();
  while (pending.length > 0) {
    const num = pending.pop() as number;
    if (seen.has(num) || present(num)) continue;
    seen.add(num);
    const body = source.objectBody(num);
    // An object whose generation is not 0 would be written under the wrong one.
    if (body === null || source.generationOf(num) !== 0) continue;
    objects.push(textObject(num, body.trim()));
    pending.push(...referencesIn(body));
  }
  return objects.length > 0 ? incrementalUpdate(target, objects) : null;
}
