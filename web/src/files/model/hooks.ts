import { useContext } from 'react';
import { useSyncExternalStoreWithSelector } from 'use-sync-external-store/shim/with-selector';

import { FileContext, type FileContextValue } from './FileContextProvider';
import type { FileContextState } from './types';

function useFileContextValue(message: string): FileContextValue {
  const value = useContext(FileContext);
  if (!value) throw new Error(message);
  return value;
}

const HOOK_MESSAGE = 'File hooks must be used within a FileContextProvider';

/** Shallow equality of arrays and plain objects, for selector results. */
export function shallowEqual(a: unknown, b: unknown): boolean {
  if (Object.is(a, b)) return true;
  if (typeof a !== 'object' || typeof b !== 'object' || a === null || b === null) return false;
  if (Array.isArray(a) !== Array.isArray(b)) return false;
  const keysA = Object.keys(a);
  const keysB = Object.keys(b);
  if (keysA.length !== keysB.length) return false;
  return keysA.every((key) =>
    Object.is((a as Record<string, unknown>)[key], (b as Record<string, unknown>)[key]),
  );
}

/** A slice of the file state; the view re-renders only when the slice changes (shallowly). */
export function useFileState<T>(
  selector: (state: FileContextState) => T,
  isEqual: (a: T, b: T) => boolean = shallowEqual,
): T {
  const { store } = useFileContextValue(HOOK_MESSAGE);
  return useSyncExternalStoreWithSelector(store.subscribe, store.getState, store.getState, selector, isEqual);
}

export function useFileActions() {
  return useFileContextValue('useFileActions must be used within a FileContextProvider').actions;
}

export function useFileSelectors() {
  return useFileContextValue(HOOK_MESSAGE).selectors;
}

export function useFileContext(): FileContextValue {
  return useFileContextValue(HOOK_MESSAGE);
}

/** The stubs in the workbench, in order. */
export function useWorkbenchFiles() {
  return useFileState((state) => state.files.ids.map((id) => state.files.byId[id]!));
}

export function useSelectedFileIds() {
  return useFileState((state) => state.ui.selectedFileIds);
}
