// Where the library lives: on the server when it answers the list within three
// seconds, else in this browser. Chosen once per page.
import type { SavedSignature } from '../types';
import { readBrowserSignatures, writeBrowserSignatures } from './browserLibrary';
import { insertNewestFirst } from './libraryRules';
import { libraryImagePath } from './libraryImagePath';

export const STORAGE_PROBE_TIMEOUT_MS = 3_000;

/** The server calls, injected so the rules can be checked without a network. */
export interface LibraryTransport {
  list(timeoutMs?: number): Promise<SavedSignature[]>;
  save(entry: SavedSignature): Promise<void>;
  remove(id: string): Promise<void>;
  rename(id: string, label: string): Promise<void>;
  /** The bytes behind a server path, as a data URL of their type (PNG when untyped). */
  fetchImage(path: string): Promise<string>;
  serverOrigin(): string;
}

export interface SignatureStorage {
  readonly kind: 'server' | 'browser';
  load(): Promise<SavedSignature[]>;
  save(entry: SavedSignature): Promise<void>;
  remove(id: string): Promise<void>;
  rename(id: string, label: string): Promise<void>;
}

/** The server's list with each stored image path turned into its image; unsafe paths are skipped. */
async function resolveImages(
  entries: SavedSignature[],
  transport: LibraryTransport,
): Promise<SavedSignature[]> {
  const resolved = await Promise.all(
    entries.map(async (entry) => {
      if (!entry.dataUrl || entry.dataUrl.startsWith('data:')) return entry;
      const path = libraryImagePath(entry.dataUrl, transport.serverOrigin());
      if (!path) {
        console.warn('[signatures] Skipping a library entry whose image is outside the signature folder');
        return null;
      }
      try {
        return { ...entry, dataUrl: await transport.fetchImage(path) };
      } catch (error) {
        console.warn('[signatures] Could not load a library image', error);
        return null;
      }
    }),
  );
  return resolved.filter((entry): entry is SavedSignature => entry !== null);
}

/**
 * Moves the browser's entries to the server. Each one leaves browser storage as
 * soon as its own upload succeeded; failed ones stay for the next load, so a
 * partial failure neither loses signatures nor uploads the others twice.
 */
export async function migrateBrowserSignatures(transport: LibraryTransport): Promise<number> {
  const pending = readBrowserSignatures();
  let moved = 0;
  for (const entry of pending) {
    try {
      await transport.save({ ...entry, scope: 'personal' });
    } catch {
      continue;
    }
    moved += 1;
    writeBrowserSignatures(readBrowserSignatures().filter((kept) => kept.id !== entry.id));
  }
  return moved;
}

function serverStorage(transport: LibraryTransport): SignatureStorage {
  return {
    kind: 'server',
    load: async () => resolveImages(await transport.list(), transport),
    save: (entry) => transport.save(entry),
    remove: (id) => transport.remove(id),
    rename: (id, label) => transport.rename(id, label),
  };
}

export const browserStorage: SignatureStorage = {
  kind: 'browser',
  load: () => Promise.resolve(readBrowserSignatures()),
  save: (entry) => {
    writeBrowserSignatures(insertNewestFirst(readBrowserSignatures(), entry));
    return Promise.resolve();
  },
  remove: (id) => {
    writeBrowserSignatures(readBrowserSignatures().filter((entry) => entry.id !== id));
    return Promise.resolve();
  },
  rename: (id, label) => {
    writeBrowserSignatures(
      readBrowserSignatures().map((entry) =>
        entry.id === id ? { ...entry, label, updatedAt: Date.now() } : entry,
      ),
    );
    return Promise.resolve();
  },
};

/** Probes the server once; any failure (401, 403, 404, a time-out…) means browser storage. */
export async function chooseSignatureStorage(
  transport: LibraryTransport,
): Promise<{ storage: SignatureStorage; initial: SavedSignature[] }> {
  let listed: SavedSignature[];
  try {
    listed = await transport.list(STORAGE_PROBE_TIMEOUT_MS);
  } catch {
    return { storage: browserStorage, initial: readBrowserSignatures() };
  }
  const storage = serverStorage(transport);
  if (readBrowserSignatures().length > 0 && (await migrateBrowserSignatures(transport)) > 0) {
    return { storage, initial: await storage.load() };
  }
  return { storage, initial: await resolveImages(listed, transport) };
}
