import { blobOfBytes, copyInWorker } from './bytesOffThread';
import { fileHasEncryptMarker } from './encryptMarker';
import { STEP_BYTES } from './inSteps';
import { readBlobPiece } from './readBlob';

export const MAX_IN_MEMORY_PART_BYTES = 268_435_456;

export interface CopiedFile {
  file: File;
  /** Whether the copied bytes hold the encryption marker; absent when nothing was read. */
  encryptMarker?: boolean;
}

// Copies made here are already detached from the disk: copying one again for every
// request that sends it would only read and duplicate the same bytes once more.
const heldInMemory = new WeakSet<File>();

/**
 * A blob holding the bytes of `blob`, read and copied a piece at a time (a blob built of
 * blobs shares their memory), by a worker where one runs: the whole copy held the window
 * for seconds.
 */
async function copyInPieces(blob: Blob): Promise<Blob> {
  const copied = blob.size > 2 * STEP_BYTES ? await copyInWorker(blob, STEP_BYTES) : null;
  if (copied) return copied;
  const parts: Blob[] = [];
  for (let at = 0; at < blob.size; at += STEP_BYTES)
    parts.push(new Blob([await readBlobPiece(blob, at, at + STEP_BYTES)]));
  return new Blob(parts);
}

async function copyInMemory(file: File, scan: boolean): Promise<CopiedFile> {
  if (file.size > MAX_IN_MEMORY_PART_BYTES || heldInMemory.has(file)) return { file };
  try {
    const copy = new File([await copyInPieces(file)], file.name, {
      type: file.type,
      lastModified: file.lastModified,
    });
    // Keep what callers attached to the file (its place on disk, for one).
    const kept = Object.assign(copy, file);
    heldInMemory.add(kept);
    if (!scan || file.type !== 'application/pdf') return { file: kept };
    return { file: kept, encryptMarker: await fileHasEncryptMarker(kept) };
  } catch {
    return { file };
  }
}

/**
 * An in-memory copy of a file of at most 256 MiB, so a file moved or changed on
 * disk cannot break later reads; larger or unreadable files go on unchanged.
 * While the bytes are at hand they are checked for the encryption marker, so an
 * added PDF is not read a second time just to learn it needs no password.
 */
export function copyFileAndScan(file: File): Promise<CopiedFile> {
  return copyInMemory(file, true);
}

export async function copyFilePart(file: File): Promise<File> {
  return (await copyInMemory(file, false)).file;
}

/**
 * A file of bytes already in the page (a file the shell handed over), made off the page's
 * thread: `bytes` are moved, not copied, and are empty afterwards. It is held in memory
 * from the start, so adding or sending it copies it no more.
 */
export async function fileOfBytes(bytes: Uint8Array, name: string, options: FilePropertyBag): Promise<File> {
  const file = new File([await blobOfBytes(bytes, options.type ?? '')], name, options);
  heldInMemory.add(file);
  return file;
}
