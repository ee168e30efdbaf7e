import { readBlobBytes } from '../../server/readBlob';

export const MAX_IN_MEMORY_PART_BYTES = 268_435_456;

/**
 * An in-memory copy of a file of at most 256 MiB, so a file moved or changed on
 * disk cannot break later reads; larger or unreadable files go on unchanged.
 */
export async function copyFilePart(file: File): Promise<File> {
  if (file.size > MAX_IN_MEMORY_PART_BYTES) return file;
  try {
    const copy = new File([await readBlobBytes(file)], file.name, {
      type: file.type,
      lastModified: file.lastModified,
    });
    // Keep what callers attached to the file (its place on disk, for one).
    return Object.assign(copy, file);
  } catch {
    return file;
  }
}
