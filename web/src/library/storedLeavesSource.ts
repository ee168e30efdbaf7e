import type { LibraryFile } from './libraryTypes';
import { createThrottledReload } from './throttledReload';

export interface StoredLeaves {
  files: LibraryFile[];
  /** When the read that gave `files` began. */
  readAt: number;
  loading: boolean;
  failed: boolean;
  /**
   * Server fields given to stored files whose records may not carry them yet in `files`:
   * the server has the copy, the store is still being written or was read before.
   */
  links: ReadonlyMap<string, Partial<LibraryFile>>;
}

export interface PendingLink {
  /** The store now holds the fields: a read begun after this brings them. */
  settled(): void;
  /** The fields never reached the store. */
  cancel(): void;
}

export interface StoredLeavesSource {
  snapshot(): StoredLeaves;
  subscribe(listener: () => void): () => void;
  /** Asks for a list at least as new as the store is now; asks made together share one read. */
  request(): void;
  /**
   * Files just stored, listed at once rather than after the next read of the whole store
   * (thousands of records); a read begun before they were stored keeps them.
   */
  include(files: LibraryFile[]): void;
  /**
   * Links stored files to their new server copy from the moment the server answers:
   * a server list read while the store is still written would otherwise show the
   * file twice, once as stored and once as a copy only the server has.
   */
  link(ids: readonly string[], fields: Partial<LibraryFile>): PendingLink;
  onError(report: (error: unknown) => void): () => void;
}

function sameValue(a: unknown, b: unknown): boolean {
  if (a === b) return true;
  if (typeof a !== 'object' || typeof b !== 'object' || a === null || b === null) return false;
  return JSON.stringify(a) === JSON.stringify(b);
}

function sameStub(a: LibraryFile, b: LibraryFile): boolean {
  const keys = Object.keys(a) as Array<keyof LibraryFile>;
  if (keys.length !== Object.keys(b).length) return false;
  return keys.every((key) => sameValue(a[key], b[key]));
}

/**
 * The new list with every unchanged entry kept as the object shown before, and the
 * old list itself when nothing changed, so a read that finds nothing new redraws nothing.
 */
export function keepUnchanged(previous: LibraryFile[], next: LibraryFile[]): LibraryFile[] {
  const before = new Map(previous.map((file) => [file.id, file]));
  let changed = previous.length !== next.length;
  const merged = next.map((file, index) => {
    const old = before.get(file.id);
    if (old && sameStub(old, file)) {
      if (previous[index] !== old) changed = true;
      return old;
    }
    changed = true;
    return file;
  });
  return changed ? merged : previous;
}

/**
 * One list of the stored leaves for every view that shows them (the sidebar and the
 * library page read it together, and a page opened again shows the last list at once
 * while it is read anew).
 */
export function createStoredLeavesSource(load: () => Promise<LibraryFile[]>): StoredLeavesSource {
  let state: StoredLeaves = { files: [], readAt: 0, loading: true, failed: false, links: new Map() };
  const listeners = new Set<() => void>();
  const reporters = new Set<(error: unknown) => void>();
  let asked = false;
  let readsBegun = 0;
  /** Files included, with the number of reads begun before: those reads may not know of them. */
  const included = new Map<string, { file: LibraryFile; readsBefore: number }>();

  const publish = (next: StoredLeaves) => {
    state = next;
    for (const listener of [...listeners]) listener();
  };
  /** Links made, with the number of reads begun before the store held them (none while it is written). */
  const linked = new Map<string, { fields: Partial<LibraryFile>; readsBefore: number | null }>();
  const linkMap = () => new Map([...linked].map(([id, entry]) => [id, entry.fields]));
  const linksAfterRead = (read: number) => {
    let dropped = false;
    for (const [id, entry] of linked)
      if (entry.readsBefore !== null && read > entry.readsBefore) {
        linked.delete(id);
        dropped = true;
      }
    return dropped ? linkMap() : state.links;
  };
  const withIncluded = (files: LibraryFile[], read: number) => {
    for (const [id, entry] of included) if (read > entry.readsBefore) included.delete(id);
    if (included.size === 0) return files;
    const listed = new Set(files.map((file) => file.id));
    return [
      ...files,
      ...[...included.values()].map(({ file }) => file).filter((file) => !listed.has(file.id)),
    ];
  };
  const reload = createThrottledReload(
    () => {
      const readAt = Date.now();
      const read = ++readsBegun;
      return load().then((files) => ({ files, readAt, read }));
    },
    ({ files, readAt, read }) =>
      publish({
        files: keepUnchanged(state.files, withIncluded(files, read)),
        readAt,
        loading: false,
        failed: false,
        links: linksAfterRead(read),
      }),
    (error) => {
      for (const report of [...reporters]) report(error);
      publish({ ...state, loading: false, failed: true });
    },
  );

  return {
    snapshot: () => state,
    subscribe(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    request() {
      if (asked) return;
      asked = true;
      queueMicrotask(() => {
        asked = false;
        reload.request();
      });
    },
    include(files) {
      if (files.length === 0) return;
      for (const file of files) included.set(file.id, { file, readsBefore: readsBegun });
      // Before the first read there is no list to add to: that read brings them.
      if (state.loading) return;
      const ids = new Set(files.map((file) => file.id));
      const next = [...state.files.filter((file) => !ids.has(file.id)), ...files];
      publish({ ...state, files: keepUnchanged(state.files, next) });
    },
    link(ids, fields) {
      const entries = ids.map((id) => {
        const entry = { fields, readsBefore: null as number | null };
        linked.set(id, entry);
        return [id, entry] as const;
      });
      const publishLinks = () => publish({ ...state, links: linkMap() });
      publishLinks();
      return {
        settled() {
          for (const [, entry] of entries) entry.readsBefore = readsBegun;
        },
        cancel() {
          for (const [id, entry] of entries) if (linked.get(id) === entry) linked.delete(id);
          publishLinks();
        },
      };
    },
    onError(report) {
      reporters.add(report);
      return () => reporters.delete(report);
    },
  };
}

const sources = new WeakMap<object, StoredLeavesSource>();

/** The shared source of one store's reader. */
export function storedLeavesSourceFor(load: () => Promise<LibraryFile[]>): StoredLeavesSource {
  let source = sources.get(load);
  if (!source) {
    source = createStoredLeavesSource(load);
    sources.set(load, source);
  }
  return source;
}
