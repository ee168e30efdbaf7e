import { cleanup, waitFor } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { FileProviders } from '../files/FileProviders';
import { openDatabase } from '../files/store/connectionManager';
import { FILES_DATABASE_CONFIG } from '../files/store/databases';
import { useIndexedDB } from '../files/store/IndexedDBProvider';
import { useFreshIndexedDb } from '../files/store/storeTestSupport';
import { renderInFrame } from '../testing/frameHarness';
import type { LibraryFile } from './libraryTypes';
import { useFileOps } from './useFileOps';

vi.mock('../server/fileRunEvents', () => ({ reportRemovedFiles: vi.fn(() => Promise.resolve()) }));

let fresh: ReturnType<typeof useFreshIndexedDb>;
beforeEach(() => {
  fresh = useFreshIndexedDb();
  for (const level of ['info', 'warn', 'debug'] as const)
    vi.spyOn(console, level).mockImplementation(() => undefined);
});
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
  fresh.restore();
});

// A chain of three versions as the store keeps it: only the newest is a leaf.
const CHAIN = [
  { id: 'v1', isLeaf: false, versionNumber: 1 },
  { id: 'v2', isLeaf: false, versionNumber: 2, parentFileId: 'v1' },
  { id: 'v3', isLeaf: true, versionNumber: 3, parentFileId: 'v2' },
].map((version) => ({
  ...version,
  fileId: version.id,
  name: 'report.pdf',
  type: 'application/pdf',
  size: 4,
  lastModified: 1,
  createdAt: 1,
  originalFileId: 'v1',
  toolHistory: [],
  data: new Blob(['%PDF']),
}));

async function storeChain() {
  const database = await openDatabase(FILES_DATABASE_CONFIG);
  await new Promise<void>((resolve) => {
    const transaction = database.transaction('files', 'readwrite');
    for (const record of CHAIN) transaction.objectStore('files').put(record);
    transaction.oncomplete = () => resolve();
  });
}

type Probe = { ops: ReturnType<typeof useFileOps>; db: ReturnType<typeof useIndexedDB> };

function OpsProbe({ onReady }: { onReady: (probe: Probe) => void }) {
  onReady({ ops: useFileOps(), db: useIndexedDB() });
  return null;
}

async function libraryOps(): Promise<Probe> {
  let probe: Probe | null = null;
  renderInFrame(
    <FileProviders>
      <OpsProbe onReady={(value) => (probe = value)} />
    </FileProviders>,
  );
  await waitFor(() => expect(probe).not.toBeNull());
  await storeChain();
  return probe!;
}

describe('removing a version', () => {
  it.each([
    // Its parent becomes the newest again, as an undo would leave it, so the document stays listed.
    ['the newest', 'v3', ['v2']],
    // An older version goes alone: the newest stays the one listed.
    ['an older one', 'v1', ['v3']],
  ])('%s leaves the document in the list', async (_case, removed, listed) => {
    const { ops, db } = await libraryOps();
    const version = CHAIN.find((record) => record.id === removed)! as unknown as LibraryFile;
    await ops.removeVersion(version);
    const leaves = await db.loadLeafMetadata();
    expect(leaves.map((stub) => stub.id)).toEqual(listed);
    expect(await db.storage.getTarnwellFileStub(removed)).toBeFalsy();
  });
});

describe('duplicating', () => {
  // The views hand over the names they list, which catch up with the store only
  // after their next read: copies made before that must still get their own names.
  it.each([
    ['one after the other', async (copy: () => Promise<string>) => [await copy(), await copy()]],
    ['at the same time', (copy: () => Promise<string>) => Promise.all([copy(), copy()])],
  ])('gives each copy its own name when made %s', async (_case, copyTwice) => {
    const { ops, db } = await libraryOps();
    const leaf = CHAIN.find((record) => record.isLeaf)! as unknown as LibraryFile;
    const staleList = ['report.pdf'];
    const ids = await copyTwice(() => ops.duplicate(leaf, staleList));
    const names = (await db.loadLeafMetadata())
      .filter((stub) => ids.includes(stub.id))
      .map((stub) => stub.name)
      .sort();
    expect(names).toEqual(['report (copy 2).pdf', 'report (copy).pdf']);
  });
});
