// What the layers read from a file version once per session (its signatures, its button
// pictures), shared by every page of every viewer showing that version.
import { useEffect, useSyncExternalStore } from 'react';

export interface PerFileStore<T> {
  get(fileId: string | null): T | undefined;
  subscribe(listener: () => void): () => void;
  /** Reads a version once; a failed read may be tried again by the next viewer. */
  readOnce(fileId: string, read: () => Promise<T>, what: string): void;
}

export function perFileStore<T>(): PerFileStore<T> {
  const values = new Map<string, T>();
  const reading = new Set<string>();
  const listeners = new Set<() => void>();
  return {
    get: (fileId) => (fileId ? values.get(fileId) : undefined),
    subscribe(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    readOnce(fileId, read, what) {
      if (values.has(fileId) || reading.has(fileId)) return;
      reading.add(fileId);
      void read()
        .then(
          (value) => {
            values.set(fileId, value);
            listeners.forEach((listener) => listener());
          },
          (error: unknown) => console.warn(`[FormLayers] Could not read the ${what}`, error),
        )
        .finally(() => reading.delete(fileId));
    },
  };
}

/** Starts the read when `wanted` holds for this version. */
export function useReadOnce<T>(
  store: PerFileStore<T>,
  fileId: string | null,
  wanted: boolean,
  read: () => Promise<T>,
  what: string,
): void {
  useEffect(() => {
    if (fileId && wanted) store.readOnce(fileId, read, what);
    // `read` is made anew on each render; the file id names what it reads.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [store, fileId, wanted, what]);
}

export function useStored<T>(store: PerFileStore<T>, fileId: string | null): T | undefined {
  return useSyncExternalStore(store.subscribe, () => store.get(fileId));
}
