import { idbSeam, requestResult, transactionCompletion } from '../../files/store/idbSeam';

export const AUTOMATIONS_DATABASE = 'TarnwellPDF_Automations';
export const AUTOMATIONS_STORE = 'automations';
/** Holds the key that seals step passwords; apart from the records it protects. */
export const SECRETS_DATABASE = 'TarnwellPDF_AutomationKeys';
export const SECRETS_STORE = 'keys';

export const OPEN_FAILED = 'Failed to open automation storage database';

function open(name: string, upgrade: (database: IDBDatabase) => void): Promise<IDBDatabase> {
  return new Promise((resolve, reject) => {
    const request = idbSeam().factory().open(name, 1);
    request.onupgradeneeded = () => upgrade(request.result);
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error ?? new Error(OPEN_FAILED));
    request.onblocked = () => reject(new Error(OPEN_FAILED));
  });
}

export function openAutomations(): Promise<IDBDatabase> {
  return open(AUTOMATIONS_DATABASE, (database) => {
    const store = database.createObjectStore(AUTOMATIONS_STORE, { keyPath: 'id' });
    store.createIndex('name', 'name', { unique: false });
    store.createIndex('createdAt', 'createdAt', { unique: false });
  });
}

export function openSecrets(): Promise<IDBDatabase> {
  return open(SECRETS_DATABASE, (database) => database.createObjectStore(SECRETS_STORE));
}

/** Runs one request in its own transaction and answers its result once the transaction completes. */
export async function inStore<T>(
  database: IDBDatabase,
  storeName: string,
  mode: IDBTransactionMode,
  work: (store: IDBObjectStore) => IDBRequest<T>,
): Promise<T> {
  const transaction = database.transaction(storeName, mode);
  const done = transactionCompletion(transaction);
  const result = requestResult(work(transaction.objectStore(storeName)));
  const [value] = await Promise.all([result, done]);
  return value;
}
