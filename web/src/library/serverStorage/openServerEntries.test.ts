// @vitest-environment node
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import type { TarnwellFileStub } from '../../files/model/types';
import { FileStorage } from '../../files/store/fileStorage';
import { overrideIdbSeam } from '../../files/store/idbSeam';
import { useFreshIndexedDb } from '../../files/store/storeTestSupport';
import type { LibraryFile } from '../libraryTypes';
import { showToast } from '../../ui/toasts/toastStore';
import { writeHistoryBundle, type BundleVersion } from './historyBundle';
import { importServerEntries, type OpenDeps } from './openServerEntries';

vi.mock('../../ui/toasts/toastStore', () => ({ showToast: vi.fn() }));

let fresh: ReturnType<typeof useFreshIndexedDb>;
beforeEach(() => {
  fresh = useFreshIndexedDb();
  vi.spyOn(console, 'error').mockImplementation(() => undefined);
  vi.spyOn(console, 'info').mockImplementation(() => undefined);
});
afterEach(() => {
  vi.restoreAllMocks();
  vi.mocked(showToast).mockClear();
  fresh.restore();
});

const version = (id: string, n: number, parent?: string): BundleVersion => ({
  stub: {
    id,
    name: 'report.pdf',
    type: 'application/pdf',
    originalFileId: 'v1',
    versionNumber: n,
    isLeaf: n === 3,
    ...(parent ? { parentFileId: parent } : {}),
  },
  file: new File([`version ${n}`], 'report.pdf', { type: 'application/pdf' }),
});

const serverEntry: LibraryFile = {
  id: 'server-7',
  name: 'report.pdf',
  remoteStorageId: '7',
  remoteStorageUpdatedAt: 5_000,
  remoteOwnedByCurrentUser: true,
};

async function setUp() {
  const bundle = await writeHistoryBundle([
    [version('v1', 1), version('v2', 2, 'v1'), version('v3', 3, 'v2')],
  ]);
  const storage = new FileStorage();
  const opened: TarnwellFileStub[] = [];
  const deps: OpenDeps = {
    addFiles: vi.fn(),
    addStubs: async (stubs) => (opened.push(...stubs), stubs),
    storeTogether: (files, stubs) => storage.storeTarnwellFilesTogether(files, stubs),
    update: vi.fn(),
    client: {
      downloadFile: async () => ({
        blob: bundle,
        contentType: 'application/zip',
        contentDisposition: 'attachment; filename="report.pdf-history.zip"',
      }),
      openShareLink: vi.fn(),
    },
  };
  return { storage, opened, deps };
}

describe('importing a server history bundle', () => {
  it('stores the chain already linked and opens its newest version', async () => {
    const { storage, opened, deps } = await setUp();
    const [newestId] = await importServerEntries([serverEntry], deps);
    const stored = await storage.getHistoryChainStubs(opened[0]!.originalFileId!);
    expect(stored.map((stub) => [stub.versionNumber, stub.isLeaf, stub.remoteStorageId])).toEqual([
      [1, false, '7'],
      [2, false, '7'],
      [3, true, '7'],
    ]);
    expect(stored[1]!.parentFileId).toBe(stored[0]!.id);
    expect(stored[2]!.parentFileId).toBe(stored[1]!.id);
    expect(opened.map((stub) => stub.id)).toEqual([newestId]);
    expect(await (await storage.getTarnwellFile(newestId!))!.text()).toBe('version 3');
    // Nothing is written after the one store of the chain.
    expect(deps.update).not.toHaveBeenCalled();
  });

  it('leaves nothing behind when storing is interrupted part-way through the chain', async () => {
    const { storage, opened, deps } = await setUp();
    let writes = 0;
    const restore = overrideIdbSeam({
      write: (store, value, kind) => {
        if (++writes === 3) throw new Error('The tab was closed');
        return kind === 'add' ? store.add(value) : store.put(value);
      },
    });
    try {
      expect(await importServerEntries([serverEntry], deps)).toEqual([]);
    } finally {
      restore();
    }
    expect(await storage.getAllTarnwellFileStubs()).toEqual([]);
    expect(opened).toEqual([]);
    expect(vi.mocked(showToast)).toHaveBeenCalledWith(
      expect.objectContaining({
        title: "Some files couldn't be opened",
        body: 'Couldn\'t open "report.pdf"',
      }),
    );
  });
});
