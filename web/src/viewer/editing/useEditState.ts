import { useSyncExternalStore } from 'react';

import { useViewer } from '../context/ViewerProvider';
import type { EditStore } from './editStore';

/** The edit store, re-rendering on every change of its state or history. */
export function useEditStore(): EditStore {
  const { editStore } = useViewer();
  useSyncExternalStore(editStore.subscribe, editStore.getSnapshot);
  return editStore;
}
