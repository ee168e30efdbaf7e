import { readBlobBytes } from './readBlob';

// Finding "/Encrypt" (as a whole word) in a PDF's bytes without parsing it.

export const ENCRYPT_MARKER_WINDOW = 65_536;

const MARKER = /\/Encrypt\b/;

/** True when the bytes, read as Latin-1, hold "/Encrypt" as a whole word ("/EncryptMetadata" is not). */
export function containsEncryptMarker(bytes: Uint8Array): boolean {
  return MARKER.test(new TextDecoder('latin1').decode(bytes));
}

/** Where the marker is looked for: the last 64 KiB, then (in a longer file) the first 64 KiB. */
function markerWindows(size: number): Array<[number, number]> {
  const tailStart = Math.max(0, size - ENCRYPT_MARKER_WINDOW);
  return tailStart === 0
    ? [[0, size]]
    : [
        [tailStart, size],
        [0, Math.min(ENCRYPT_MARKER_WINDOW, size)],
      ];
}

/** Checks the last 64 KiB and, when not found there and the file is longer, the first 64 KiB. */
export async function fileHasEncryptMarker(file: Blob): Promise<boolean> {
  for (const [start, end] of markerWindows(file.size)) {
    if (containsEncryptMarker(new Uint8Array(await readBlobBytes(file.slice(start, end))))) return true;
  }
  return false;
}

/** The same check over bytes already in memory, so a caller holding them reads nothing again. */
export function bytesHaveEncryptMarker(bytes: Uint8Array): boolean {
  return markerWindows(bytes.byteLength).some(([start, end]) =>
    containsEncryptMarker(bytes.subarray(start, end)),
  );
}
