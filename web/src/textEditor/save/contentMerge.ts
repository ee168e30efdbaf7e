import { leadingDict, setKey } from '../pdfRaw/dictEdit';
import { incrementalUpdate, streamObject, textObject, type UpdateObject } from '../pdfRaw/incrementalWriter';
import { concatBytes } from '../../lib/concatBytes';
import { parseRawIndex } from '../pdfRaw/rawIndex';
import { deflate } from '../pdfRaw/streams';

const MAX_MERGED_FILE = 96 * 1024 * 1024;
const CONTENTS_KEY = Array.from('/Contents', (character) => character.charCodeAt(0));
const SLASH = 0x2f;
const OPEN_ARRAY = 0x5b;
const isPdfSpace = (byte: number | undefined) =>
  byte === 0x20 || byte === 0x0a || byte === 0x0d || byte === 0x09 || byte === 0x0c || byte === 0;

/**
 * Whether the bytes hold a "/Contents" key followed by an array. Scanned as bytes: this
 * runs on every open, and turning the whole file into text first cost more than the rest.
 */
export function hasContentArray(bytes: Uint8Array): boolean {
  for (let at = bytes.indexOf(SLASH); at >= 0; at = bytes.indexOf(SLASH, at + 1)) {
    let k = 1;
    while (k < CONTENTS_KEY.length && bytes[at + k] === CONTENTS_KEY[k]) k += 1;
    if (k < CONTENTS_KEY.length) continue;
    let next = at + k;
    while (isPdfSpace(bytes[next])) next += 1;
    if (bytes[next] === OPEN_ARRAY) return true;
  }
  return false;
}
const NEWLINE = new Uint8Array([10]);

/**
 * Rewrites pages whose content is an array of streams into one stream, as an
 * incremental update; null when nothing was merged or the file cannot take it. The
 * bytes handed in are never changed.
 */
export function mergeContentArrays(bytes: Uint8Array): Uint8Array | null {
  try {
    if (bytes.length > MAX_MERGED_FILE || !hasContentArray(bytes)) return null;
    const index = parseRawIndex(bytes);
    if (!index || index.encrypted || !index.fromXref) return null;
    let next = index.highest + 1;
    const objects: UpdateObject[] = [];
    for (const page of index.pageNumbers()) {
      const body = index.objectBody(page);
      const refs = body === null ? [] : index.contentRefs(body);
      if (body === null || refs.length < 2) continue;
      const parts = refs.map((ref) => index.streamData(ref));
      if (parts.some((part) => part === null)) continue;
      const dict = leadingDict(body);
      if (!dict) continue;
      const joined = concatBytes(parts.flatMap((part) => [part as Uint8Array, NEWLINE]));
      const num = next;
      next += 1;
      objects.push(streamObject(num, '/Filter /FlateDecode', deflate(joined)));
      objects.push(textObject(page, setKey(dict, 'Contents', `${num} 0 R`)));
    }
    return objects.length > 0 ? incrementalUpdate(index, objects) : null;
  } catch {
    return null;
  }
}
