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
 * The named fields of the editor's state; the component is drawn again only when one of
 * them changes, not on every edit (a keystroke changes the pages, which most views never show).
 */
export function useEditorFields<K extends keyof EditorState>(...keys: K[]): Pick<EditorState, K> {
  const store = editorStore();
  const last = useRef<Pick<EditorState, K> | null>(null);
  return useSyncExternalStore(store.subscribe, () => {
    const state = store.getState();
    const held = last.current;
    if (held && keys.every((key) => Object.is(held[key], state[key]))) return held;
    const picked = {} as Pick<EditorState, K>;
    for (const key of keys) picked[key] = state[key];
    last.current = picked;
    return picked;
  });
}
