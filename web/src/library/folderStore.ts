import { openDatabase } from '../files/store/connectionManager';
import { FILES_DATABASE_CONFIG } from '../files/store/databases';
import { idbSeam, requestResult } from '../files/store/idbSeam';
import { folderKind, type Folder, type FolderKind } from './folderTypes';

const STORE_OF: Record<FolderKind, string> = {
  server: 'folders',
  virtual: 'virtual_folders',
  local: 'local_folders',
};

async function inTransaction<T>(
  kinds: FolderKind[],
  mode: IDBTransactionMode,
  work: (stores: Record<FolderKind, IDBObjectStore>) => Promise<T>,
): Promise<T> {
  const database = await openDatabase(FILES_DATABASE_CONFIG);
  const names = [...new Set(kinds.map((kind) => STORE_OF[kind]))];
  const transaction = database.transaction(names, mode);
  const done = idbSeam().completion(transaction);
  const stores = Object.fromEntries(
    kinds.map((kind) => [kind, transaction.objectStore(STORE_OF[kind])]),
  ) as Record<FolderKind, IDBObjectStore>;
  try {
    const result = await work(stores);
    await done;
    return result;
  } catch (error) {
    done.catch(() => undefined);
    throw error;
  }
}

/** The three folder caches of the files database, as one list. */
export const folderStore = {
  async listAll(): Promise<Folder[]> {
    const kinds: FolderKind[] = ['server', 'virtual', 'local'];
    return inTransaction(kinds, 'readonly', async (stores) => {
      const lists = await Promise.all(
        kinds.map(async (kind) => {
          const records = (await requestResult(stores[kind].getAll())) as Folder[];
          // A record in a browser store is of that store's kind, whatever it says.
          return records.map((record) => (kind === 'server' ? record : { ...record, kind }));
        }),
      );
      return lists.flat();
    });
  },

  async put(folder: Folder): Promise<void> {
    const kind = folderKind(folder);
    await inTransaction([kind], 'readwrite', async (stores) => {
      idbSeam().write(stores[kind], folder, 'put');
    });
  },

  async remove(ids: readonly string[], kind: FolderKind): Promise<void> {
    await inTransaction([kind], 'readwrite', async (stores) => {
      for (const id of ids) stores[kind].delete(id);
    });
  },

  /** Replaces the server-folder cache with what the server answered. */
  async replaceServerFolders(folders: readonly Folder[]): Promise<void> {
    await inTransaction(['server'], 'readwrite', async (stores) => {
      stores.server.clear();
      for (const folder of folders) idbSeam().write(stores.server, { ...folder, kind: 'server' }, 'put');
    });
  },
};

export type FolderStore = typeof folderStore;
