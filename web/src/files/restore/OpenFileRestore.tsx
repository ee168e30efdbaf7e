import { useEffect, useRef } from 'react';
import { useLocation } from 'react-router';

import { useFileContext } from '../model/hooks';
import type { FileContextState } from '../model/types';
import { useOptionalIndexedDB } from '../store/IndexedDBProvider';
import { fileStorage } from '../store/fileStorage';
import { chainIdOf, restoreOpenFiles } from './restoreOpenFiles';
import { writeOpenFileRecord } from './openFileRecord';
import { useWorkbenchBridge, type WorkbenchBridge } from './WorkbenchBridge';

const SAVE_DELAY_MS = 300;

function saveRecord(state: FileContextState, bridge: WorkbenchBridge): void {
  const chainOf = (id: string) => chainIdOf(state.files.byId[id] ?? { id });
  const active = bridge.getActiveFileId();
  writeOpenFileRecord({
    v: 2,
    fileIds: state.files.ids.map(chainOf),
    selectedFileIds: state.ui.selectedFileIds.map(chainOf),
    workbench: bridge.getWorkbench(),
    activeFileId: active ? chainOf(active) : null,
    userId: null,
  });
}

/** Remembers the open files for this tab and reopens them after a reload. */
export function OpenFileRestore() {
  const { store, actions } = useFileContext();
  const bridge = useWorkbenchBridge();
  const indexedDb = useOptionalIndexedDB();
  const storage = indexedDb?.storage ?? fileStorage;
  const location = useLocation();
  const pathRef = useRef(location.pathname);
  pathRef.current = location.pathname;
  const restored = useRef(false);
  const started = useRef(false);
  const bridgeRef = useRef(bridge);
  bridgeRef.current = bridge;

  useEffect(() => {
    if (started.current) return;
    started.current = true;
    void restoreOpenFiles({
      getState: store.getState,
      subscribe: store.subscribe,
      actions,
      loadLeaves: (ids) => storage.getLeavesFor(ids),
      bridge: bridgeRef.current,
      currentPath: () => pathRef.current,
    }).finally(() => {
      restored.current = true;
      saveRecord(store.getState(), bridgeRef.current);
    });
  }, [store, actions, storage]);

  useEffect(() => {
    let timer: ReturnType<typeof setTimeout> | undefined;
    const saveNow = () => {
      clearTimeout(timer);
      if (restored.current) saveRecord(store.getState(), bridge);
    };
    const saveSoon = () => {
      clearTimeout(timer);
      timer = setTimeout(saveNow, SAVE_DELAY_MS);
    };
    const stopState = store.subscribe(saveSoon);
    const stopBridge = bridge.subscribe(saveNow);
    return () => {
      stopState();
      stopBridge();
      saveNow();
    };
  }, [store, bridge]);

  return null;
}
