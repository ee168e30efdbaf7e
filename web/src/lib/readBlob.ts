import { readInWorker } from './bytesOffThread';
import { STEP_BYTES } from './inSteps';

function readWithFileReader<T>(read: (reader: FileReader) => void): Promise<T> {
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => resolve(reader.result as T);
    reader.onerror = () => reject(reader.error ?? new Error('The data could not be read'));
    read(reader);
  });
}

// Older web views (and test DOMs) have blobs without the promise readers.

export function readBlobText(blob: Blob): Promise<string> {
  if (typeof blob.text === 'function') return blob.text();
  return readWithFileReader((reader) => reader.readAsText(blob));
}

function readWhole(blob: Blob): Promise<ArrayBuffer> {
  if (typeof blob.arrayBuffer === 'function') return blob.arrayBuffer();
  return readWithFileReader((reader) => reader.readAsArrayBuffer(blob));
}

/** Bytes of a blob read a piece at a time; a piece that comes back short means the file changed. */
export async function readBlobPiece(blob: Blob, start: number, end: number): Promise<ArrayBuffer> {
  const piece = await readWhole(blob.slice(start, end));
  if (piece.byteLength !== Math.min(end, blob.size) - start)
    throw new Error('The file changed while it was being read');
  return piece;
}

/**
 * A blob's bytes. A large blob is read by a worker, or without one in pieces into one
 * buffer: its whole read on the page ended in one task that held the window for a third
 * of a second per hundred megabytes, more on a busy machine.
 */
export async function readBlobBytes(blob: Blob): Promise<ArrayBuffer> {
  if (!(blob.size > 2 * STEP_BYTES)) return readWhole(blob);
  const read = await readInWorker(blob);
  if (read) return read;
  const bytes = new Uint8Array(blob.size);
  for (let at = 0; at < blob.size; at += STEP_BYTES)
    bytes.set(new Uint8Array(await readBlobPiece(blob, at, at + STEP_BYTES)), at);
  return bytes.buffer;
}
