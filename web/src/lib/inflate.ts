import { Inflate, Unzlib } from 'fflate';

import { concatBytes } from './concatBytes';

/** Most one stream may inflate to: more than any page's content needs, a sliver of memory. */
export const MAX_INFLATED_STREAM = 32 * 1024 * 1024;
/** Compressed bytes handed to the inflater at a time: its output per step stays about a thousand times that. */
const STEP = 16 * 1024;

class TooLarge extends Error {}

/** Inflates in steps, giving up as soon as the output passes `cap`. */
function inflateCapped(data: Uint8Array, zlib: boolean, cap: number): Uint8Array | null {
  const chunks: Uint8Array[] = [];
  let total = 0;
  const sink = (chunk: Uint8Array) => {
    total += chunk.length;
    if (total > cap) throw new TooLarge();
    chunks.push(chunk);
  };
  const inflater = zlib ? new Unzlib(sink) : new Inflate(sink);
  try {
    for (let at = 0; at < data.length || at === 0; at += STEP) {
      const end = Math.min(data.length, at + STEP);
      inflater.push(data.subarray(at, end), end === data.length);
      if (end === data.length) break;
    }
  } catch (error) {
    // Bytes after the end of the compressed data are ignored, as a whole-buffer inflate would.
    if (error instanceof TooLarge || !(error instanceof Error) || error.message !== 'stream finished')
      throw error;
  }
  return concatBytes(chunks);
}

/**
 * Inflates zlib data, or raw deflate data when the zlib wrapper is missing or broken;
 * null when neither reads or the output would pass `cap` bytes.
 */
export function inflate(data: Uint8Array, cap = MAX_INFLATED_STREAM): Uint8Array | null {
  try {
    return inflateCapped(data, true, cap);
  } catch (error) {
    if (error instanceof TooLarge) return null;
    try {
      return inflateCapped(data, false, cap);
    } catch {
      return null;
    }
  }
}
