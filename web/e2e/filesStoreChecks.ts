// Checks of the browser file store that need a real IndexedDB and a page reload
// between them; they run in the harness page.
import { fileStorage } from '../src/files/store';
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

export const filesStoreChecks: Record<string, Check> = { storeLargeFile, readLargeFileBack };
