import { readBlobBytes } from '../server/readBlob';

// Finding "/Encrypt" (as a whole word) in a PDF's bytes without parsing it.

export const ENCRYPT_MARKER_WINDOW = 65_536;

const MARKER = /\/Encrypt\b/;

/** True when the bytes, read as Latin-1, hold "/Encrypt" as a whole word ("/EncryptMetadata" is not). */
export function containsEncryptMarker(bytes: Uint8Array): boolean {
  return MARKER.test(new TextDecoder('latin1').decode(bytes));
}

/** Checks the last 64 KiB and, when not found there and the file is longer, the first 64 KiB. */
export async function fileHasEncryptMarker(file: Blob): Promise<boolean> {
  const tailStart = Math.max(0, file.size - ENCRYPT_MARKER_WINDOW);
  const tail = new Uint8Array(await readBlobBytes(file.slice(tailStart)));
  if (containsEncryptMarker(tail)) return true;
  if (tailStart === 0) return false;
  const head = new Uint8Array(await readBlobBytes(file.slice(0, Math.min(ENCRYPT_MARKER_WINDOW, file.size))));
  return containsEncryptMarker(head);
}
