import { useSyncExternalStore } from 'react';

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
