import { useEffect, useRef, useState } from 'react';

import { useIndexedDB, useStorageRevision } from '../files/store/IndexedDBProvider';
import type { LibraryFile } from './libraryTypes';
import { createThrottledReload } from './throttledReload';

export interface StoredLeaves {
  files: LibraryFile[];
  /** When the read that gave `files` began. */
  readAt: number;
  loading: boolean;
  failed: boolean;
}

/** The stored leaf records, read again when the store changes (at most every 300 ms). */
export function useStoredLeaves(onError: (error: unknown) => void, extraRevision = 0): StoredLeaves {
  const { loadLeafMetadata } = useIndexedDB();
  const revision = useStorageRevision();
  const [state, setState] = useState<StoredLeaves>({ files: [], readAt: 0, loading: true, failed: false });
  const reloader = useRef<{ request: () => void } | null>(null);

  useEffect(() => {
    const reload = createThrottledReload(
      () => {
        const readAt = Date.now();
        return loadLeafMetadata().then((files) => ({ files, readAt }));
      },
      ({ files, readAt }) => setState({ files, readAt, loading: false, failed: false }),
      (error) => {
        onError(error);
        setState((current) => ({ ...current, loading: false, failed: true }));
      },
    );
    reloader.current = reload;
    return () => reload.stop();
    // The error reporter is a plain logger; a new one need not restart the loader.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [loadLeafMetadata]);

  useEffect(() => {
    reloader.current?.request();
  }, [revision, extraRevision]);

  return state;
}
