import { useRef, useSyncExternalStore } from 'react';

import type { EditorState } from './editorStore';
import { editorStore } from './storeInstance';
import type { SelectionState } from './selection';

export function useEditorState(): EditorState {
  const store = editorStore();
  return useSyncExternalStore(store.subscribe, store.getState);
}

export function useEditorSelection(): SelectionState {
  const { selection } = editorStore();
  return useSyncExternalStore(
    (listener) => selection.subscribe(listener),
    () => selection.get(),
  );
}

/**
 * The named fields of a record followed through `subscribe`; the component is drawn again
 * only when one of them changes.
 */
export function usePickedFields<T, K extends keyof T>(
  subscribe: (listener: () => void) => () => void,
  read: () => T,
  keys: readonly K[],
): Pick<T, K> {
  const last = useRef<Pick<T, K> | null>(null);
  return useSyncExternalStore(subscribe, () => {
    const record = read();
    const held = last.current;
    if (held && keys.every((key) => Object.is(held[key], record[key]))) return held;
    const picked = {} as Pick<T, K>;
    for (const key of keys) picked[key] = record[key];
    last.current = picked;
    return picked;
  });
}

/**
 * The named fields of the editor's state; the component is drawn again only when one of
 * them changes, not on every edit (a keystroke changes the pages, which most views never show).
 */
export function useEditorFields<K extends keyof EditorState>(...keys: K[]): Pick<EditorState, K> {
  const store = editorStore();
  return usePickedFields(store.subscribe, store.getState, keys);
}
