// Checks of the browser file store that need a real IndexedDB and a page reload
// between them; they run in the harness page.
import { fileStorage } from '../src/files/store';
import { copyFileAndScan, fileOfBytes } from '../src/lib/copyFilePart';
import { readBlobBytes } from '../src/lib/readBlob';
import { toTarnwellFile } from '../src/files/model/tarnwellFile';
import type { Check } from './engineChecks';

const LARGE_ID = 'large-blob-check';
const LARGE_SIZE = 100 * 1024 * 1024;

// Bytes no two offsets a page apart share, so a shifted or repeated piece shows.
const patternByte = (i: number) => (i * 31 + (i >>> 12)) & 0xff;

function largeFile(): File {
  const bytes = new Uint8Array(LARGE_SIZE);
  for (let i = 0; i < bytes.length; i++) bytes[i] = patternByte(i);
  return new File([bytes], 'scan.pdf', { type: 'application/pdf', lastModified: 1_700_000_000_000 });
}

/** Stores a file as a first version through the file store, as adding it would. */
export async function storeFile(input: File, id: string): Promise<void> {
  const file = toTarnwellFile(input, id);
  await fileStorage.storeTarnwellFile(file, {
    id,
    name: file.name,
    size: file.size,
    type: file.type,
    lastModified: file.lastModified,
    quickKey: file.quickKey,
    isLeaf: true,
    createdAt: Date.now(),
    versionNumber: 1,
    originalFileId: id,
    toolHistory: [],
  });
}

async function storeLargeFile(): Promise<unknown> {
  await storeFile(largeFile(), LARGE_ID);
  return LARGE_SIZE;
}

async function readLargeFileBack(): Promise<unknown> {
  const file = await fileStorage.getTarnwellFile(LARGE_ID);
  if (!file) throw new Error('the stored file did not come back');
  const bytes = new Uint8Array(await file.arrayBuffer());
  if (bytes.length !== LARGE_SIZE) throw new Error(`${bytes.length} bytes came back, not ${LARGE_SIZE}`);
  for (let i = 0; i < bytes.length; i++) {
    if (bytes[i] !== patternByte(i)) throw new Error(`byte ${i} differs`);
  }
  return { name: file.name, type: file.type, lastModified: file.lastModified };
}

/** Whether `bytes` hold the pattern from their first to their last byte. */
function holdsPattern(bytes: Uint8Array, size: number): boolean {
  if (bytes.length !== size) return false;
  for (let i = 0; i < bytes.length; i++) if (bytes[i] !== patternByte(i)) return false;
  return true;
}

/**
 * A large file's bytes made into a file, read whole and copied into memory as a file is
 * taken in, by the worker: the page's buffer is moved there (empty afterwards) and the
 * page reads no blob itself, yet every byte arrives.
 */
async function largeBytesOffThread(): Promise<unknown> {
  const size = 40 * 1024 * 1024 + 3;
  const bytes = new Uint8Array(size);
  for (let i = 0; i < size; i++) bytes[i] = patternByte(i);
  let pageReads = 0;
  const read = Blob.prototype.arrayBuffer;
  Blob.prototype.arrayBuffer = function (this: Blob) {
    if (this.size > 1024 * 1024) pageReads += 1;
    return read.call(this);
  };
  try {
    const file = await fileOfBytes(bytes, 'handed.pdf', { type: 'application/pdf' });
    const moved = bytes.byteLength === 0;
    const whole = holdsPattern(new Uint8Array(await readBlobBytes(file)), size);
    const picked = new File([file], 'picked.pdf', { type: 'application/pdf' });
    const copied = await copyFileAndScan(picked);
    const copy = holdsPattern(new Uint8Array(await readBlobBytes(copied.file)), size);
    return { moved, whole, copiedApart: copied.file !== picked, copy, pageReads };
  } finally {
    Blob.prototype.arrayBuffer = read;
  }
}

export const filesStoreChecks: Record<string, Check> = {
  storeLargeFile,
  readLargeFileBack,
  largeBytesOffThread,
};
