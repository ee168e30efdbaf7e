import { IDBFactory } from 'fake-indexeddb';

import { closeAllDatabases } from './connectionManager';
import { overrideIdbSeam } from './idbSeam';

/** A fresh in-memory IndexedDB and local storage for one test; returns the clean-up. */
export function useFreshIndexedDb(): { factory: IDBFactory; restore: () => void } {
  closeAllDatabases();
  const factory = new IDBFactory();
  const restoreSeam = overrideIdbSeam({ factory: () => factory });
  const values = new Map<string, string>();
  const previousStorage = Object.getOwnPropertyDescriptor(globalThis, 'localStorage');
  Object.defineProperty(globalThis, 'localStorage', {
    configurable: true,
    value: {
      getItem: (key: string) => values.get(key) ?? null,
      setItem: (key: string, value: string) => values.set(key, value),
      removeItem: (key: string) => values.delete(key),
      clear: () => values.clear(),
    },
  });
  return {
    factory,
    restore: () => {
      closeAllDatabases();
      restoreSeam();
      if (previousStorage) Object.defineProperty(globalThis, 'localStorage', previousStorage);
      else Reflect.deleteProperty(globalThis, 'localStorage');
    },
  };
}

export function rawOpen(
  factory: IDBFactory,
  name: string,
  version: number,
  upgrade: (database: IDBDatabase) => void = () => undefined,
): Promise<IDBDatabase> {
  return new Promise((resolve, reject) => {
    const request = factory.open(name, version);
    request.onupgradeneeded = () => upgrade(request.result);
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error ?? new Error('open failed'));
  });
}
