import { translate } from '../../i18n/translate';
import { showToast } from '../../ui/toasts/toastStore';
import {
  BLOCKED_OPEN_LIMIT_MS,
  CORRUPT_FILES_VERSIONS,
  FILES_DATABASE,
  FILES_STORE,
  OPEN_ANSWER_LIMIT_MS,
  ORPHAN_FILES_STORES,
  VERSION_PROBE_LIMIT_MS,
  type DatabaseConfig,
} from './databases';
import { idbSeam } from './idbSeam';
import { migrateFileRecords } from './migration';

const connections = new Map<string, IDBDatabase>();
const openings = new Map<string, Promise<IDBDatabase>>();
// One notice per spell of silence: a write that opens again after a silent open must not
// stack a toast per try.
const silenceReported = new Set<string>();

/** An open the browser left unanswered past its limit; a later open may well succeed. */
export class DatabaseNotAnsweringError extends Error {
  constructor(name: string) {
    super(`Opening ${name} did not answer in ${OPEN_ANSWER_LIMIT_MS}ms.`);
    this.name = 'DatabaseNotAnsweringError';
  }
}

function forget(name: string, connection: IDBDatabase): void {
  if (connections.get(name) === connection) connections.delete(name);
}

function watchConnection(name: string, connection: IDBDatabase): void {
  connection.onversionchange = () => {
    console.warn(`${name}: another tab requested a version change; closing this connection`);
    forget(name, connection);
    connection.close();
  };
  connection.onclose = () => {
    console.info(`Database ${name} closed`);
    forget(name, connection);
  };
}

function upgrade(config: DatabaseConfig, request: IDBOpenDBRequest, event: IDBVersionChangeEvent): void {
  const database = request.result;
  const transaction = request.transaction;
  if (!transaction) return;
  console.info(
    `Upgrading ${config.name} from v${event.oldVersion} to v${event.newVersion ?? config.version}`,
  );
  for (const storeConfig of config.stores) {
    if (database.objectStoreNames.contains(storeConfig.name)) {
      console.info(`Object store '${storeConfig.name}' already exists`);
      const store = transaction.objectStore(storeConfig.name);
      for (const index of storeConfig.indexes) {
        if (store.indexNames.contains(index.name)) continue;
        store.createIndex(index.name, index.keyPath, { unique: index.unique });
        console.info(`Created index '${index.name}' on '${storeConfig.name}'`);
      }
      if (config.name === FILES_DATABASE && storeConfig.name === FILES_STORE) {
        migrateFileRecords(store, event.oldVersion, transaction);
      }
      continue;
    }
    const store = database.createObjectStore(storeConfig.name, {
      keyPath: storeConfig.keyPath,
      autoIncrement: storeConfig.autoIncrement,
    });
    for (const index of storeConfig.indexes)
      store.createIndex(index.name, index.keyPath, { unique: index.unique });
    console.info(`Created object store '${storeConfig.name}'`);
  }
  if (config.name !== FILES_DATABASE) return;
  for (const orphan of ORPHAN_FILES_STORES) {
    if (!database.objectStoreNames.contains(orphan)) continue;
    database.deleteObjectStore(orphan);
    console.info(`Dropped orphan SaaS store: ${orphan}`);
  }
}

function openVersioned(config: DatabaseConfig): Promise<IDBDatabase> {
  return new Promise((resolve, reject) => {
    const { name, version } = config;
    console.info(`Opening IndexedDB: ${name} v${version}`);
    const request = idbSeam().factory().open(name, version);
    let gaveUp = false;
    let blockedTimer: ReturnType<typeof setTimeout> | undefined;
    // WebKit can leave an open without any event when a reloaded page meets the
    // previous page's unfinished creation of the database; without this limit
    // every save would wait forever.
    let silenceTimer: ReturnType<typeof setTimeout> | undefined = setTimeout(() => {
      gaveUp = true;
      reportSilentOpen(name);
      reject(new DatabaseNotAnsweringError(name));
    }, OPEN_ANSWER_LIMIT_MS);
    const answered = () => {
      clearTimeout(silenceTimer);
      silenceTimer = undefined;
    };
    request.onblocked = () => {
      answered();
      console.warn(
        `Opening ${name} is blocked by another connection (another tab on an older version?). Giving up in ${BLOCKED_OPEN_LIMIT_MS}ms if it doesn't yield.`,
      );
      blockedTimer ??= setTimeout(() => {
        gaveUp = true;
        reject(
          new Error(
            `Opening ${name} was blocked by another connection for ${BLOCKED_OPEN_LIMIT_MS}ms. Close other tabs of this app and reload.`,
          ),
        );
      }, BLOCKED_OPEN_LIMIT_MS);
    };
    request.onupgradeneeded = (event) => {
      answered();
      upgrade(config, request, event);
    };
    request.onerror = () => {
      answered();
      clearTimeout(blockedTimer);
      if (gaveUp) return;
      console.error(`Failed to open ${name}:`, request.error);
      reject(request.error ?? new Error(`Failed to open ${name}`));
    };
    request.onsuccess = () => {
      answered();
      clearTimeout(blockedTimer);
      const connection = request.result;
      if (gaveUp) {
        connection.close();
        return;
      }
      console.info(`Successfully opened ${name}`);
      silenceReported.delete(name);
      watchConnection(name, connection);
      resolve(connection);
    };
  });
}

function reportSilentOpen(name: string): void {
  console.error(
    `Opening ${name} did not answer in ${OPEN_ANSWER_LIMIT_MS}ms; giving up so a later attempt can retry.`,
  );
  if (silenceReported.has(name)) return;
  silenceReported.add(name);
  showToast({
    alertType: 'error',
    title: translate('fileStorage.notAnswering.title', 'Browser storage is not answering'),
    body: translate(
      'fileStorage.notAnswering.body',
      'Files could not be saved in this browser’s storage. They stay open; the next change tries again. If this keeps happening, restart the application.',
    ),
    durationMs: 8_000,
  });
}

async function recoverCorruptFilesDatabase(name: string): Promise<void> {
  if (name !== FILES_DATABASE) return;
  const version = await getDatabaseVersion(name);
  if (version === null || !CORRUPT_FILES_VERSIONS.includes(version)) return;
  console.warn(
    `Deleting corrupt SaaS v${version} ${name} database. Files will be lost but the app will work.`,
  );
  await deleteDatabase(name);
}

/** The open connection for a database; concurrent callers share one opening. */
export function openDatabase(config: DatabaseConfig): Promise<IDBDatabase> {
  const cached = connections.get(config.name);
  if (cached) return Promise.resolve(cached);
  const inFlight = openings.get(config.name);
  if (inFlight) return inFlight;
  const attempt = (async () => {
    await recoverCorruptFilesDatabase(config.name);
    return openVersioned(config);
  })();
  openings.set(config.name, attempt);
  attempt.then(
    (connection) => {
      if (openings.get(config.name) === attempt) openings.delete(config.name);
      connections.set(config.name, connection);
    },
    () => {
      if (openings.get(config.name) === attempt) openings.delete(config.name);
    },
  );
  return attempt;
}

export function getDatabase(name: string): IDBDatabase | null {
  return connections.get(name) ?? null;
}

export function closeDatabase(name: string): void {
  const connection = connections.get(name);
  if (!connection) return;
  connections.delete(name);
  connection.close();
}

export function closeAllDatabases(): void {
  for (const name of [...connections.keys()]) closeDatabase(name);
}

export function deleteDatabase(name: string): Promise<void> {
  closeDatabase(name);
  return new Promise((resolve, reject) => {
    const request = idbSeam().factory().deleteDatabase(name);
    let blockedTimer: ReturnType<typeof setTimeout> | undefined;
    request.onblocked = () => {
      console.warn(
        `Deleting ${name} is blocked by another connection; giving up in ${BLOCKED_OPEN_LIMIT_MS}ms.`,
      );
      blockedTimer ??= setTimeout(
        () =>
          reject(
            new Error(`Deleting ${name} was blocked by another connection for ${BLOCKED_OPEN_LIMIT_MS}ms.`),
          ),
        BLOCKED_OPEN_LIMIT_MS,
      );
    };
    request.onerror = () => {
      clearTimeout(blockedTimer);
      reject(request.error ?? new Error(`Failed to delete ${name}`));
    };
    request.onsuccess = () => {
      clearTimeout(blockedTimer);
      console.info(`Deleted database: ${name}`);
      resolve();
    };
  });
}

/** The stored version of a database; null when it does not exist or cannot be told in time. */
export function getDatabaseVersion(name: string): Promise<number | null> {
  return new Promise((resolve) => {
    let settled = false;
    const settle = (version: number | null) => {
      if (settled) return;
      settled = true;
      clearTimeout(timer);
      resolve(version);
    };
    const timer = setTimeout(() => {
      console.warn(
        `Version probe for ${name} did not answer in ${VERSION_PROBE_LIMIT_MS}ms; proceeding without it.`,
      );
      settle(null);
    }, VERSION_PROBE_LIMIT_MS);
    let request: IDBOpenDBRequest;
    try {
      request = idbSeam().factory().open(name);
    } catch {
      settle(null);
      return;
    }
    request.onupgradeneeded = () => {
      // The probe would create the database: abort that creation.
      request.transaction?.abort();
    };
    request.onsuccess = () => {
      const connection = request.result;
      const version = connection.version;
      connection.close();
      settle(version);
    };
    request.onerror = (event) => {
      event.preventDefault();
      settle(null);
    };
  });
}
