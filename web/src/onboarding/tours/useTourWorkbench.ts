import { useMemo } from 'react';

import type { FileActions } from '../../files/model/fileActions';
import type { FileStateStore } from '../../files/model/fileStateStore';
import { useFileContext } from '../../files/model/hooks';
import type { TarnwellFileStub } from '../../files/model/types';
import { useIndexedDB } from '../../files/store/IndexedDBProvider';
import type { TourWorkbench } from './tourWorkbench';

interface StoredFiles {
  loadAllMetadata(): Promise<TarnwellFileStub[]>;
  deleteMultiple(ids: string[]): Promise<void>;
}

export function tourWorkbenchOf(
  store: FileStateStore,
  actions: FileActions,
  stored: StoredFiles,
): TourWorkbench {
  return {
    workbenchStubs: () => {
      const { ids, byId } = store.getState().files;
      return ids.flatMap((id) => (byId[id] ? [byId[id]] : []));
    },
    selectedIds: () => store.getState().ui.selectedFileIds,
    clear: () => actions.clearAllFiles(),
    remove: (ids) => actions.removeFiles(ids, false),
    addStubs: (stubs) => actions.addTarnwellFileStubs(stubs),
    select: (ids) => actions.setSelectedFiles(ids),
    storedStubs: () => stored.loadAllMetadata(),
    deleteStored: (ids) => stored.deleteMultiple(ids),
  };
}

/** The file context and the browser store, as a tour borrows and returns them. */
export function useTourWorkbench(): TourWorkbench {
  const { store, actions } = useFileContext();
  const storage = useIndexedDB();
  return useMemo(() => tourWorkbenchOf(store, actions, storage), [store, actions, storage]);
}
