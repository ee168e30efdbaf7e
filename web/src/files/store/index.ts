export {
  closeAllDatabases,
  closeDatabase,
  deleteDatabase,
  getDatabase,
  getDatabaseVersion,
  openDatabase,
} from './connectionManager';
export {
  FILES_DATABASE,
  FILES_DATABASE_CONFIG,
  RETRY_DATABASE_CONFIG,
  type DatabaseConfig,
} from './databases';
export {
  fileStorage,
  FileStorage,
  StalledWriteError,
  type StorageStats,
  type StoredLeaf,
} from './fileStorage';
export { IndexedDBProvider, useIndexedDB, useStorageRevision, type IndexedDBApi } from './IndexedDBProvider';
export { overrideIdbSeam, type IdbSeam } from './idbSeam';
export { getRetryRecord, type RetryRecord } from './retryRecords';
