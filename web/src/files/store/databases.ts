export interface IndexConfig {
  name: string;
  keyPath: string;
  unique: boolean;
}

export interface StoreConfig {
  name: string;
  keyPath: string;
  autoIncrement: boolean;
  indexes: IndexConfig[];
}

export interface DatabaseConfig {
  name: string;
  version: number;
  stores: StoreConfig[];
}

const index = (name: string): IndexConfig => ({ name, keyPath: name, unique: false });
const store = (name: string, keyPath: string, indexes: string[]): StoreConfig => ({
  name,
  keyPath,
  autoIncrement: false,
  indexes: indexes.map(index),
});

export const FILES_DATABASE = 'tarnwell-pdf-files';
export const FILES_STORE = 'files';

export const FILES_DATABASE_CONFIG: DatabaseConfig = {
  name: FILES_DATABASE,
  version: 11,
  stores: [
    store(FILES_STORE, 'id', [
      'name',
      'lastModified',
      'originalFileId',
      'parentFileId',
      'versionNumber',
      'folderId',
    ]),
    store('folders', 'id', ['parentFolderId', 'name', 'createdAt']),
    store('local_folders', 'id', ['name']),
    store('virtual_folders', 'id', ['parentFolderId', 'name', 'createdAt']),
  ],
};

export const RETRY_DATABASE_CONFIG: DatabaseConfig = {
  name: 'tarnwell-pdf-retry',
  version: 1,
  stores: [store('retryPayloads', 'fileId', [])],
};

/** Versions of the files database written by an incompatible build; they are deleted. */
export const CORRUPT_FILES_VERSIONS = [6, 7];

/** Stores an incompatible build left in the files database. */
export const ORPHAN_FILES_STORES = ['folder_members', 'folder_run_states', 'smart_folders'];

export const BLOCKED_OPEN_LIMIT_MS = 5_000;
export const VERSION_PROBE_LIMIT_MS = 5_000;
/** Time an open may go without any answer (success, error, blocked or upgrade). */
export const OPEN_ANSWER_LIMIT_MS = 5_000;
export const READ_PROBE_LIMIT_MS = 3_000;
export const THUMBNAIL_LIFETIME_MS = 720 * 3_600_000;
export const THUMBNAIL_RENEW_AGE_MS = 360 * 3_600_000;

/** Time a first Blob write may take before it counts as stalled. */
export function writeStallLimitMs(size: number): number {
  return 5_000 + Math.ceil(size / 10_000);
}
