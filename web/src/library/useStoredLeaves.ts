import { useEffect, useRef, useSyncExternalStore } from 'react';

import { useIndexedDB, useStorageRevision } from '../files/store/IndexedDBProvider';
import { storedLeavesSourceFor, type StoredLeaves } from './storedLeavesSource';

export type { StoredLeaves } from './storedLeavesSource';

/** The stored leaf records, read again when the store changes (at most every 300 ms). */
export function useStoredLeaves(onError: (error: unknown) => void, extraRevision = 0): StoredLeaves {
  const { loadLeafMetadata } = useIndexedDB();
  const revision = useStorageRevision();
  const source = storedLeavesSourceFor(loadLeafMetadata);
  const state = useSyncExternalStore(source.subscribe, source.snapshot);
  const report = useRef(onError);
  report.current = onError;

  useEffect(() => source.onError((error) => report.current(error)), [source]);

  // Also on mount: the list kept from an earlier visit may miss changes made meanwhile.
  useEffect(() => {
    source.request();
  }, [source, revision, extraRevision]);

  return state;
}

/** Reads the stored leaves ahead of the first view that lists them. */
export function useWarmStoredLeaves(): () => void {
  const { loadLeafMetadata } = useIndexedDB();
  return () => storedLeavesSourceFor(loadLeafMetadata).request();
}
