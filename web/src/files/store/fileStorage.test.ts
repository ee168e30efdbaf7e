// @vitest-environment node
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { showToast } from '../../ui/toasts/toastStore';
import { toTarnwellFile } from '../model/tarnwellFile';
import type { TarnwellFile } from '../model/types';
import { BLOB_VALUES_UNSUPPORTED_KEY, REFUSED_WARNING, UNREADABLE_WARNING } from './blobValues';
import { openDatabase } from './connectionManager';
import { FILES_DATABASE_CONFIG } from './databases';
import type { FileRecord } from './fileRecords';
import { FileStorage } from './fileStorage';
import { defaultSeam, overrideIdbSeam } from './idbSeam';
import { orphanedAncestorIds } from './orphanedAncestors';
import { useFreshIndexedDb } from './storeTestSupport';

vi.mock('../../ui/toasts/toastStore', () => ({ showToast: vi.fn() }));

let fresh: ReturnType<typeof useFreshIndexedDb>;
const restores: Array<() => void> = [];
beforeEach(() => {
  fresh = useFreshIndexedDb();
  vi.spyOn(console, 'info').mockImplementation(() => undefined);
  vi.spyOn(console, 'warn').mockImplementation(() => undefined);
  vi.spyOn(console, 'error').mockImplementation(() => undefined);
});
afterEach(() => {
  vi.useRealTimers();
  for (const restore of restores.splice(0)) restore();
  vi.restoreAllMocks();
  vi.mocked(showToast).mockClear();
  fresh.restore();
});

function pdf(name: string, size = 10): TarnwellFile {
  return toTarnwellFile(
    new File([new Uint8Array(size).fill(7)], name, { type: 'application/pdf', lastModified: 1_000 }),
  );
}

async function rawRecord(id: string): Promise<FileRecord | undefined> {
  const database = await openDatabase(FILES_DATABASE_CONFIG);
  return new Promise((resolve) => {
    const request = database.transaction('files').objectStore('files').get(id);
    request.onsuccess = () => resolve(request.result as FileRecord | undefined);
  });
}

async function putRaw(records: Partial<FileRecord>[]): Promise<void> {
  const database = await openDatabase(FILES_DATABASE_CONFIG);
  await new Promise<void>((resolve) => {
    const transaction = database.transaction('files', 'readwrite');
    for (const record of records) transaction.objectStore('files').put(record);
    transaction.oncomplete = () => resolve();
  });
}

async function bytesOfValue(data: Blob | ArrayBuffer): Promise<ArrayBuffer> {
  return data instanceof Blob ? defaultSeam.readBytes(data) : data;
}

const blobRefused = () => localStorage.getItem(BLOB_VALUES_UNSUPPORTED_KEY) === 'true';

describe('FileStorage records', () => {
  it('stores a file as a Blob value and reads back the same bytes, name, type and time', async () => {
    const storage = new FileStorage();
    const file = pdf('a.pdf', 1234);
    await storage.storeTarnwellFile(file, { id: file.fileId, createdAt: 5, thumbnailUrl: 'data:x' });
    const record = await rawRecord(file.fileId);
    expect(record?.data).toBeInstanceOf(Blob);
    expect(record).toMatchObject({
      isLeaf: true,
      versionNumber: 1,
      originalFileId: file.fileId,
      folderId: null,
      thumbnail: 'data:x',
    });
    const back = await storage.getTarnwellFile(file.fileId);
    expect(back).toMatchObject({
      fileId: file.fileId,
      name: 'a.pdf',
      type: 'application/pdf',
      lastModified: 1_000,
    });
    expect(new Uint8Array(await back!.arrayBuffer())).toEqual(new Uint8Array(1234).fill(7));
    await expect(storage.storeTarnwellFile(file, { id: file.fileId })).rejects.toBeTruthy();
    expect(blobRefused()).toBe(false);
  });

  it('lists leaves and history chains, and stubs default missing version fields', async () => {
    const storage = new FileStorage();
    await putRaw([
      { id: 'v1', name: 'a.pdf', size: 1, isLeaf: false, versionNumber: 1, data: new Blob(['a']) },
      {
        id: 'v3',
        name: 'a.pdf',
        size: 1,
        versionNumber: 3,
        originalFileId: 'v1',
        parentFileId: 'v2',
        data: new Blob(['a']),
      },
      {
        id: 'v2',
        name: 'a.pdf',
        size: 1,
        isLeaf: false,
        versionNumber: 2,
        originalFileId: 'v1',
        parentFileId: 'v1',
        toolHistory: [{ toolId: 'x', timestamp: 1 }],
        data: new Blob(['a']),
      },
      { id: 'nameless', size: 1, data: new Blob(['a']) },
    ]);
    expect((await storage.getLeafTarnwellFileStubs()).map((stub) => stub.id)).toEqual(['v3']);
    const chain = await storage.getHistoryChainStubs('v1');
    expect(chain.map((stub) => [stub.id, stub.derivedFromTool])).toEqual([
      ['v1', false],
      ['v2', true],
      ['v3', true],
    ]);
    expect(chain[0]).toMatchObject({ originalFileId: 'v1', toolHistory: [], folderId: null });
  });

  it('reads the leaves ids name, and for an id that is no leaf the leaves of its chain', async () => {
    const storage = new FileStorage();
    const data = (text: string) => new File([text], 'stored.pdf', { type: 'application/pdf' });
    await putRaw([
      { id: 'v1', name: 'a.pdf', size: 2, isLeaf: false, data: data('v1') },
      {
        id: 'v2',
        name: 'a.pdf',
        size: 2,
        isLeaf: false,
        versionNumber: 2,
        originalFileId: 'v1',
        data: data('v2'),
      },
      { id: 'v3', name: 'a.pdf', size: 2, versionNumber: 3, originalFileId: 'v1', data: data('v3') },
      { id: 'b', name: 'b.pdf', size: 1, data: data('b') },
      { id: 'unlisted', name: 'c.pdf', size: 1, data: data('c') },
      { id: 'nameless', size: 1, data: data('n') },
      { id: 'empty', name: 'e.pdf', size: 0 },
    ]);
    const probed: Blob[] = [];
    restores.push(
      overrideIdbSeam({
        readBytes: (blob, end) => (probed.push(blob), defaultSeam.readBytes(blob, end)),
      }),
    );
    const leaves = await storage.getLeavesFor(['v1', 'b', 'nameless', 'gone', 'empty']);
    expect(leaves.map((leaf) => leaf.stub.id)).toEqual(['b', 'empty', 'v3']);
    expect(probed).toEqual([]);
    expect(await leaves[2]!.file!.text()).toBe('v3');
    expect(leaves[2]!.file).toMatchObject({ fileId: 'v3', name: 'a.pdf' });
    expect(leaves[1]!.file).toBeNull();
    expect(await Promise.all(leaves.map((leaf) => leaf.readable()))).toEqual([true, false, true]);
  });

  it('renews a thumbnail stored 400 hours ago and clears one stored 800 hours ago', async () => {
    const storage = new FileStorage();
    const now = Date.now();
    const hours = (count: number) => now - count * 3_600_000;
    await putRaw([
      {
        id: 'renew',
        name: 'a.pdf',
        size: 1,
        thumbnail: 'data:renew',
        thumbnailStoredAt: hours(400),
        data: new ArrayBuffer(1),
      },
      {
        id: 'expire',
        name: 'b.pdf',
        size: 1,
        thumbnail: 'data:expire',
        thumbnailStoredAt: hours(800),
        data: new ArrayBuffer(1),
      },
    ]);
    const stubs = await storage.getAllTarnwellFileStubs();
    expect(stubs.find((stub) => stub.id === 'renew')?.thumbnailUrl).toBe('data:renew');
    expect(stubs.find((stub) => stub.id === 'expire')?.thumbnailUrl).toBeUndefined();
    await vi.waitFor(async () => {
      expect((await rawRecord('renew'))?.thumbnailStoredAt).toBeGreaterThanOrEqual(now);
      expect(await rawRecord('expire')).not.toHaveProperty('thumbnail');
    });
  });

  it('moves files to a folder and back to the root', async () => {
    const storage = new FileStorage();
    await putRaw([
      { id: 'a', name: 'a', size: 1, folderId: null, data: new ArrayBuffer(1) },
      { id: 'b', name: 'b', size: 1, folderId: null, data: new ArrayBuffer(1) },
    ]);
    expect(await storage.moveFilesToFolder(['a', 'gone', 'b'], 'f1')).toEqual(['a', 'b']);
    expect(await storage.clearFolderForFiles(['f1'])).toBe(2);
    expect((await rawRecord('a'))?.folderId).toBeNull();
  });
});

describe('FileStorage run outputs', () => {
  it.each([
    ['all new', []],
    ['one id already taken, which fails the batch', ['out-b']],
  ])('stores every output it can (%s)', async (_, taken) => {
    const storage = new FileStorage();
    await putRaw(taken.map((id) => ({ id, fileId: id, name: 'older.pdf', size: 1, isLeaf: true })));
    const outputs = ['out-a', 'out-b', 'out-c'].map((id) => toTarnwellFile(pdf(`${id}.pdf`, 20), id));
    const notStored = await storage.persistVersionedOutputs(
      [],
      outputs,
      outputs.map((file) => ({ id: file.fileId, name: file.name })),
    );
    // The store tells its caller, which tells the user; it raises nothing itself.
    expect(notStored.map((entry) => entry.name)).toEqual(taken.map((id) => `${id}.pdf`));
    expect(showToast).not.toHaveBeenCalled();
    for (const id of ['out-a', 'out-b', 'out-c']) {
      const record = await rawRecord(id);
      expect(record?.name, id).toBe(taken.includes(id) ? 'older.pdf' : `${id}.pdf`);
    }
  });
});

describe('FileStorage run versions', () => {
  const versionsOf = (inputIds: string[]) => {
    const outputs = inputIds.map((id) => toTarnwellFile(pdf(`${id}.pdf`, 20), `${id}-v2`));
    const stubs = outputs.map((file, index) => ({
      id: file.fileId,
      name: file.name,
      versionNumber: 2,
      parentFileId: inputIds[index],
    }));
    return { outputs, stubs };
  };

  it('marks every input as an older version in one transaction and reports an input no longer stored', async () => {
    const inputs = ['in-a', 'in-b', 'in-c'];
    await putRaw(inputs.map((id) => ({ id, fileId: id, name: `${id}.pdf`, size: 1, isLeaf: true })));
    let transactions = 0;
    restores.push(
      overrideIdbSeam({
        completion: (transaction) => {
          transactions += 1;
          return defaultSeam.completion(transaction);
        },
      }),
    );
    const { outputs, stubs } = versionsOf([...inputs, 'gone']);
    await new FileStorage().persistVersionedOutputs([...inputs, 'gone'], outputs, stubs);
    for (const id of inputs) expect((await rawRecord(id))?.isLeaf, id).toBe(false);
    for (const id of ['in-a-v2', 'in-b-v2', 'in-c-v2', 'gone-v2'])
      expect(await rawRecord(id), id).toBeDefined();
    // One for the marks, one for the outputs.
    expect(transactions).toBe(2);
    expect(console.warn).toHaveBeenCalledWith('Failed to mark file gone as processed:', 'gone');
  });

  it('writes a saved version and marks its parent older in one transaction once Blob values are known to store', async () => {
    const storage = new FileStorage();
    const parent = toTarnwellFile(pdf('in-a.pdf', 20), 'in-a');
    await storage.storeTarnwellFile(parent, { id: 'in-a', name: 'in-a.pdf', isLeaf: true, versionNumber: 1 });
    let writes = 0;
    restores.push(
      overrideIdbSeam({
        completion: (transaction) => {
          if (transaction.mode === 'readwrite') writes += 1;
          return defaultSeam.completion(transaction);
        },
      }),
    );
    const { outputs, stubs } = versionsOf(['in-a']);
    expect(await storage.persistVersionedOutputs(['in-a'], outputs, stubs)).toEqual([]);
    expect((await rawRecord('in-a'))?.isLeaf).toBe(false);
    expect((await rawRecord('in-a'))?.data).toBeInstanceOf(Blob);
    expect((await rawRecord('in-a-v2'))?.data).toBeInstanceOf(Blob);
    expect(writes).toBe(1);
  });

  it('marks the inputs one by one, in memory, when the browser refuses their stored Blob values', async () => {
    const inputs = ['in-a', 'in-b'];
    await putRaw(
      inputs.map((id) => ({
        id,
        fileId: id,
        name: `${id}.pdf`,
        size: 1,
        isLeaf: true,
        data: new Blob(['x']),
      })),
    );
    restores.push(
      overrideIdbSeam({
        write: (store, value, kind) => {
          const record = value as FileRecord;
          if (record.isLeaf === false && record.data instanceof Blob)
            throw new DOMException('no blobs', 'DataCloneError');
          return defaultSeam.write(store, value, kind);
        },
      }),
    );
    const { outputs, stubs } = versionsOf(inputs);
    await new FileStorage().persistVersionedOutputs(inputs, outputs, stubs);
    for (const id of inputs) {
      const record = await rawRecord(id);
      expect(record?.isLeaf, id).toBe(false);
      expect(record?.data, id).toBeInstanceOf(ArrayBuffer);
    }
  });
});

describe('FileStorage Blob defences', () => {
  it('stores an in-memory copy when the browser refuses the Blob value, and remembers it', async () => {
    restores.push(
      overrideIdbSeam({
        write: (store, value, kind) => {
          if ((value as FileRecord).data instanceof Blob)
            throw new DOMException('no blobs', 'DataCloneError');
          return defaultSeam.write(store, value, kind);
        },
      }),
    );
    const storage = new FileStorage();
    const file = pdf('refused.pdf', 50);
    await storage.storeTarnwellFile(file, { id: file.fileId });
    expect((await rawRecord(file.fileId))?.data).toBeInstanceOf(ArrayBuffer);
    expect(blobRefused()).toBe(true);
    expect(console.warn).toHaveBeenCalledWith(REFUSED_WARNING);
    const back = await storage.getTarnwellFile(file.fileId);
    expect(back?.size).toBe(50);
  });

  /** The first `count` writes never land and never answer (the browser keeps them hanging). */
  function stallFirstWrites(count: number) {
    let stalls = count;
    restores.push(
      overrideIdbSeam({
        completion: (transaction) => {
          const done = defaultSeam.completion(transaction);
          if (transaction.mode === 'readwrite' && stalls-- > 0) {
            done.catch(() => undefined);
            queueMicrotask(() => transaction.abort());
            return new Promise<void>(() => undefined);
          }
          return done;
        },
      }),
    );
  }

  it.each([
    ['once', 1, [5_005], Blob],
    ['three times', 3, [5_005, 10_010, 20_020], ArrayBuffer],
  ])(
    'gives a 50,000-byte write up when it stalls (%s), each time after twice the time, and writes it again until it lands',
    async (_, stalls, limits, kind) => {
      stallFirstWrites(stalls);
      const storage = new FileStorage();
      const file = pdf('slow.pdf', 50_000);
      await openDatabase(FILES_DATABASE_CONFIG);
      vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'] });
      let settled = false;
      const storing = storage.storeTarnwellFile(file, { id: file.fileId }).finally(() => (settled = true));
      for (const limit of limits) {
        await vi.advanceTimersByTimeAsync(limit - 1);
        expect(settled).toBe(false);
        await vi.advanceTimersByTimeAsync(1);
      }
      vi.useRealTimers();
      await storing;
      const record = await rawRecord(file.fileId);
      expect(record?.data).toBeInstanceOf(kind);
      expect(new Uint8Array(await bytesOfValue(record!.data))).toEqual(new Uint8Array(50_000).fill(7));
      expect(
        vi.mocked(console.warn).mock.calls.filter(([text]) => String(text).includes('stalled after')),
      ).toHaveLength(stalls);
    },
  );

  it.each([
    ['the open goes unanswered', 'silent'],
    ['the connection closes under the write', 'closing'],
  ] as const)(
    'stores every queued file when %s on a busy machine: the store is opened again, not the file dropped',
    async (_, trouble) => {
      const storage = new FileStorage();
      const [first, second] = [pdf('first.pdf'), pdf('second.pdf')];
      if (trouble === 'silent') {
        // On a busy machine creating the database can outlast the open's limit: the version
        // probe and the first write's open get no answer in time.
        let unanswered = 2;
        restores.push(
          overrideIdbSeam({
            factory: () =>
              ({
                open: (name: string, version?: number) =>
                  unanswered-- > 0
                    ? ({} as IDBOpenDBRequest)
                    : version === undefined
                      ? fresh.factory.open(name)
                      : fresh.factory.open(name, version),
              }) as unknown as IDBFactory,
          }),
        );
      } else {
        const connection = await openDatabase(FILES_DATABASE_CONFIG);
        let closings = 1;
        restores.push(
          overrideIdbSeam({
            write: (store, value, kind) => {
              if (closings-- > 0) {
                connection.close();
                throw new DOMException('The database connection is closing.', 'InvalidStateError');
              }
              return defaultSeam.write(store, value, kind);
            },
          }),
        );
      }
      vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'] });
      const storing = Promise.allSettled([
        storage.storeTarnwellFile(first, { id: first.fileId }),
        storage.storeTarnwellFile(second, { id: second.fileId }),
      ]);
      await vi.advanceTimersByTimeAsync(10_000);
      vi.useRealTimers();
      expect((await storing).map((outcome) => outcome.status)).toEqual(['fulfilled', 'fulfilled']);
      expect((await rawRecord(first.fileId))?.name).toBe('first.pdf');
      expect((await rawRecord(second.fileId))?.name).toBe('second.pdf');
    },
  );

  it('starts the stall clock of a write only when the write before it has landed', async () => {
    // The database commits writes to one store one after another: the first is slow.
    let releaseFirst: () => void = () => undefined;
    let previous: Promise<void> = new Promise<void>((resolve) => (releaseFirst = resolve));
    restores.push(
      overrideIdbSeam({
        completion: (transaction) => {
          const done = defaultSeam.completion(transaction);
          if (transaction.mode !== 'readwrite') return done;
          const after = previous;
          const landed = after.then(() => done);
          previous = landed.catch(() => undefined);
          return landed;
        },
      }),
    );
    const storage = new FileStorage();
    const [large, small] = [pdf('large.pdf', 200_000), pdf('small.pdf', 10)];
    await openDatabase(FILES_DATABASE_CONFIG);
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'] });
    const storing = [
      storage.storeTarnwellFile(large, { id: large.fileId }),
      storage.storeTarnwellFile(small, { id: small.fileId }),
    ];
    await vi.advanceTimersByTimeAsync(5_000 + 19);
    releaseFirst();
    await vi.advanceTimersByTimeAsync(0);
    vi.useRealTimers();
    await Promise.all(storing);
    expect(console.warn).not.toHaveBeenCalledWith(expect.stringContaining('stalled'));
    expect((await rawRecord(small.fileId))?.data).toBeInstanceOf(Blob);
    expect((await rawRecord(large.fileId))?.data).toBeInstanceOf(Blob);
  });

  it('disables Blob values when a stored Blob cannot be read back, and rewrites the record in memory', async () => {
    const file = pdf('lost.pdf', 20);
    restores.push(
      overrideIdbSeam({
        readBytes: (blob, end) =>
          blob === file ? defaultSeam.readBytes(blob, end) : Promise.reject(new Error('backing store gone')),
      }),
    );
    const storage = new FileStorage();
    await storage.storeTarnwellFile(file, { id: file.fileId });
    expect(blobRefused()).toBe(true);
    expect(console.warn).toHaveBeenCalledWith(UNREADABLE_WARNING);
    expect((await rawRecord(file.fileId))?.data).toBeInstanceOf(ArrayBuffer);
  });

  it('reports an unreadable record once: null, listeners told its name, no toast of its own, and a stub marked unavailable', async () => {
    const file = pdf('gone.pdf', 20);
    await new FileStorage().storeTarnwellFile(file, { id: file.fileId });
    restores.push(overrideIdbSeam({ readBytes: () => Promise.reject(new Error('gone')) }));
    const storage = new FileStorage();
    const listener = vi.fn();
    storage.onUnreadable(listener);
    expect(await storage.getTarnwellFile(file.fileId)).toBeNull();
    expect(await storage.getTarnwellFile(file.fileId)).toBeNull();
    expect(listener).toHaveBeenCalledTimes(1);
    expect(listener).toHaveBeenCalledWith(file.fileId, 'gone.pdf');
    expect(showToast).not.toHaveBeenCalled();
    expect(await storage.getTarnwellFileStub(file.fileId)).toMatchObject({ dataUnavailable: true });
  });
});

describe('orphanedAncestorIds', () => {
  const chain = [{ id: 'v1' }, { id: 'v2', parentFileId: 'v1' }, { id: 'v3', parentFileId: 'v2' }];
  it.each([
    ['the newest version of a lone chain', chain, ['v3'], ['v2', 'v1']],
    ['a branch that still needs the root', [...chain, { id: 'b2', parentFileId: 'v1' }], ['v3'], ['v2']],
    ['ancestors given already', chain, ['v3', 'v2'], ['v1']],
    [
      'a corrupt cycle',
      [
        { id: 'a', parentFileId: 'b' },
        { id: 'b', parentFileId: 'a' },
      ],
      ['a'],
      ['b'],
    ],
  ])('%s', (_case, records, ids, expected) => {
    expect(orphanedAncestorIds(records, ids)).toEqual(expected);
  });
});
