// Loads a sidebar's list for the shown document once, keeps it per document, and retries.
import { useCallback, useDeferredValue, useEffect, useMemo, useSyncExternalStore } from 'react';

import type { DocumentCache } from './documentCache';
import { fetchWithRetry } from './fetchWithRetry';

export function useCachedList<T>(
  cache: DocumentCache<T>,
  key: string | null,
  load: (() => Promise<T[] | null>) | null,
  fallbackError: string,
) {
  const entry = useSyncExternalStore(
    useCallback((listener: () => void) => cache.subscribe(listener), [cache]),
    () => (key ? cache.get(key) : undefined),
  );
  useEffect(() => {
    if (!key) return;
    cache.prune([key]);
  }, [cache, key]);
  const status = entry?.status ?? 'idle';
  useEffect(() => {
    if (!key || !load || status === 'success' || status === 'error' || status === 'loading') return;
    cache.set(key, { status: 'loading' });
    fetchWithRetry(load).then(
      (items) => cache.set(key, { status: 'success', items, error: null, fetchedAt: Date.now() }),
      (error: unknown) =>
        cache.set(key, {
          status: 'error',
          error: error instanceof Error && error.message ? error.message : fallbackError,
          fetchedAt: Date.now(),
        }),
    );
  }, [cache, key, load, status, fallbackError]);
  const retry = useCallback(() => key && cache.drop(key), [cache, key]);
  // What the sidebar draws follows a step behind, in a render that gives way to input: a
  // store's update renders in one go, and the answer's rows (hundreds of components) held
  // the window for a quarter to half a second. Status, items and error come from one entry,
  // so a list is never drawn with another answer's status; another document's list is
  // never drawn for this one.
  const current = useMemo(() => ({ key, entry }), [key, entry]);
  const deferred = useDeferredValue(current);
  const shown = deferred.key === key ? deferred.entry : entry;
  return {
    status: shown?.status ?? 'idle',
    items: shown?.items ?? null,
    error: shown?.error ?? null,
    retry,
  };
}
