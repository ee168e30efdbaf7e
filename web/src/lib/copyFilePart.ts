import { bytesHaveEncryptMarker } from './encryptMarker';
import { readBlobBytes } from './readBlob';

export const MAX_IN_MEMORY_PART_BYTES = 268_435_456;

export interface CopiedFile {
  file: File;
  /** Whether the copied bytes hold the encryption marker; absent when nothing was read. */
  encryptMarker?: boolean;
}

// Copies made here are already detached from the disk: copying one again for every
// request that sends it would only read and duplicate the same bytes once more.
const heldInMemory = new WeakSet<File>();

async function copyInMemory(file: File, scan: boolean): Promise<CopiedFile> {
  if (file.size > MAX_IN_MEMORY_PART_BYTES || heldInMemory.has(file)) return { file };
  try {
    const bytes = await readBlobBytes(file);
    const copy = new File([bytes], file.name, { type: file.type, lastModified: file.lastModified });
    // Keep what callers attached to the file (its place on disk, for one).
    const kept = Object.assign(copy, file);
    heldInMemory.add(kept);
    if (!scan || file.type !== 'application/pdf') return { file: kept };
    return { file: kept, encryptMarker: bytesHaveEncryptMarker(new Uint8Array(bytes)) };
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
