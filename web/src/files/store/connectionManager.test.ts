// @vitest-environment node
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { showToast } from '../../ui/toasts/toastStore';
import { getDatabaseVersion, openDatabase } from './connectionManager';
import { FILES_DATABASE, FILES_DATABASE_CONFIG } from './databases';
import { overrideIdbSeam } from './idbSeam';
import { rawOpen, useFreshIndexedDb } from './storeTestSupport';

vi.mock('../../ui/toasts/toastStore', () => ({ showToast: vi.fn() }));

let fresh: ReturnType<typeof useFreshIndexedDb>;
beforeEach(() => {
  fresh = useFreshIndexedDb();
  vi.spyOn(console, 'info').mockImplementation(() => undefined);
  vi.spyOn(console, 'warn').mockImplementation(() => undefined);
  vi.spyOn(console, 'error').mockImplementation(() => undefined);
  vi.mocked(showToast).mockClear();
});
afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
  fresh.restore();
});

const readAll = (database: IDBDatabase, store: string) =>
  new Promise<Record<string, unknown>[]>((resolve) => {
    const request = database.transaction(store).objectStore(store).getAll();
    request.onsuccess = () => resolve(request.result as Record<string, unknown>[]);
  });

describe('openDatabase', () => {
  it('creates the whole schema fresh and shares one opening between callers', async () => {
    const [first, second] = await Promise.all([
      openDatabase(FILES_DATABASE_CONFIG),
      openDatabase(FILES_DATABASE_CONFIG),
    ]);
    expect(first).toBe(second);
    expect(first.version).toBe(11);
    expect([...first.objectStoreNames].sort()).toEqual([
      'files',
      'folders',
      'local_folders',
      'virtual_folders',
    ]);
    const files = first.transaction('files').objectStore('files');
    expect([...files.indexNames].sort()).toEqual(
      ['folderId', 'lastModified', 'name', 'originalFileId', 'parentFileId', 'versionNumber'].sort(),
    );
  });

  it('migrates version 2 records and drops orphan stores', async () => {
    const old = await rawOpen(fresh.factory, FILES_DATABASE, 2, (database) => {
      const store = database.createObjectStore('files', { keyPath: 'id' });
      store.put({ id: 'a', name: 'a.pdf', size: 3 });
      store.put({
        id: 'b',
        name: 'b.pdf',
        size: 4,
        versionNumber: 2,
        originalFileId: 'a',
        parentFileId: 'a',
      });
      database.createObjectStore('smart_folders', { keyPath: 'id' });
    });
    old.close();
    const database = await openDatabase(FILES_DATABASE_CONFIG);
    expect(database.objectStoreNames.contains('smart_folders')).toBe(false);
    const records = await readAll(database, 'files');
    expect(records).toEqual([
      {
        id: 'a',
        name: 'a.pdf',
        size: 3,
        isLeaf: true,
        versionNumber: 1,
        originalFileId: 'a',
        toolHistory: [],
        folderId: null,
      },
      expect.objectContaining({
        id: 'b',
        versionNumber: 2,
        originalFileId: 'a',
        isLeaf: true,
        folderId: null,
      }),
    ]);
  });

  it('deletes a version 6 database and recreates it at version 11', async () => {
    const old = await rawOpen(fresh.factory, FILES_DATABASE, 6, (database) => {
      database.createObjectStore('files', { keyPath: 'id' }).put({ id: 'lost', name: 'x', size: 1 });
    });
    old.close();
    const database = await openDatabase(FILES_DATABASE_CONFIG);
    expect(database.version).toBe(11);
    expect(await readAll(database, 'files')).toEqual([]);
    expect(console.warn).toHaveBeenCalledWith(
      `Deleting corrupt SaaS v6 ${FILES_DATABASE} database. Files will be lost but the app will work.`,
    );
  });

  it('gives up on a blocked open after 5,000 ms and closes a late connection', async () => {
    const holder = await rawOpen(fresh.factory, FILES_DATABASE, 10, (database) => {
      database.createObjectStore('files', { keyPath: 'id' });
    });
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'] });
    const opening = openDatabase(FILES_DATABASE_CONFIG);
    const outcome = opening.then(
      () => 'opened',
      (error: Error) => error.message,
    );
    const blocked = () =>
      vi.mocked(console.warn).mock.calls.some(([text]) => String(text).includes('is blocked'));
    const { setImmediate: nextTask } = globalThis as unknown as { setImmediate: (run: () => void) => void };
    while (!blocked()) await new Promise<void>((resolve) => nextTask(resolve));
    await vi.advanceTimersByTimeAsync(4_999);
    expect(await Promise.race([outcome, Promise.resolve('pending')])).toBe('pending');
    await vi.advanceTimersByTimeAsync(1);
    expect(await outcome).toBe(
      `Opening ${FILES_DATABASE} was blocked by another connection for 5000ms. Close other tabs of this app and reload.`,
    );
    vi.useRealTimers();
    holder.close();
    // The late connection is closed at once: a new holder can upgrade without being blocked.
    await vi.waitFor(async () => {
      const next = await rawOpen(fresh.factory, FILES_DATABASE, 12);
      next.close();
    });
  });

  it('fails an open that never answers after 5,000 ms with a message, closes a late connection and retries later', async () => {
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'] });
    // The version probe and the real open both go unanswered, as in a reloaded WebKit page.
    const silent: Array<Partial<IDBOpenDBRequest>> = [];
    const restoreSeam = overrideIdbSeam({
      factory: () =>
        ({
          open: () => {
            const request: Partial<IDBOpenDBRequest> = {};
            silent.push(request);
            return request;
          },
        }) as unknown as IDBFactory,
    });
    const outcome = openDatabase(FILES_DATABASE_CONFIG).then(
      () => 'opened',
      (error: Error) => error.message,
    );
    await vi.advanceTimersByTimeAsync(5_000); // the version probe gives up
    await vi.advanceTimersByTimeAsync(4_999);
    expect(await Promise.race([outcome, Promise.resolve('pending')])).toBe('pending');
    expect(showToast).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(1);
    expect(await outcome).toBe(`Opening ${FILES_DATABASE} did not answer in 5000ms.`);
    expect(showToast).toHaveBeenCalledOnce();
    expect(showToast).toHaveBeenCalledWith(
      expect.objectContaining({ alertType: 'error', title: 'Browser storage is not answering' }),
    );
    vi.useRealTimers();
    restoreSeam();

    const late = { close: vi.fn() };
    const stuck = silent.at(-1)!;
    Object.assign(stuck, { result: late });
    (stuck.onsuccess as () => void)();
    expect(late.close).toHaveBeenCalled();

    const database = await openDatabase(FILES_DATABASE_CONFIG);
    expect(database.version).toBe(11);
  });

  it('closes on another tab’s version change and opens again on the next use', async () => {
    const first = await openDatabase(FILES_DATABASE_CONFIG);
    const upgrader = await rawOpen(fresh.factory, FILES_DATABASE, 12);
    upgrader.close();
    expect(console.warn).toHaveBeenCalledWith(
      `${FILES_DATABASE}: another tab requested a version change; closing this connection`,
    );
    const again = await openDatabase({ ...FILES_DATABASE_CONFIG, version: 12 });
    expect(again).not.toBe(first);
  });
});

describe('getDatabaseVersion', () => {
  it('answers the stored version, and none for a missing database without creating it', async () => {
    (await rawOpen(fresh.factory, 'probe-me', 4)).close();
    expect(await getDatabaseVersion('probe-me')).toBe(4);
    expect(await getDatabaseVersion('missing')).toBeNull();
    const databases = await fresh.factory.databases();
    expect(databases.map((database) => database.name)).toEqual(['probe-me']);
  });

  it('gives up after 5,000 ms without an answer', async () => {
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'] });
    const silent = { open: () => ({}) as IDBOpenDBRequest } as unknown as IDBFactory;
    const { overrideIdbSeam } = await import('./idbSeam');
    const restore = overrideIdbSeam({ factory: () => silent });
    const version = getDatabaseVersion('silent');
    await vi.advanceTimersByTimeAsync(5_000);
    expect(await version).toBeNull();
    expect(console.warn).toHaveBeenCalledWith(
      'Version probe for silent did not answer in 5000ms; proceeding without it.',
    );
    restore();
  });
});
