import { createContext, useEffect, useRef, useState, useSyncExternalStore, type ReactNode } from 'react';

import { useOptionalIndexedDB } from '../store/IndexedDBProvider';
import { fileStorage } from '../store/fileStorage';
import { warnUnreadable } from '../store/notStoredWarning';
import { preloadEngine } from './enginePreload';
import { FifoLock } from './addLock';
import { createFileActions, type FileActions } from './fileActions';
import { FileStateStore } from './fileStateStore';
import { HydrationQueue } from './hydrationQueue';
import { LargeZipDialog, useLargeZipConfirmation } from './LargeZipDialog';
import { FileLifecycle } from './lifecycle';
import { createFileSelectors, type FileSelectors } from './selectors';
import type { TarnwellFile } from './types';

type UnlockRequestListener = (id: string) => void;

/** What the password prompt reads from the file context. */
export interface PromptSignals {
  suppressed: Set<string>;
  onUnlockRequest: (listener: UnlockRequestListener) => () => void;
}

export interface FileContextValue {
  store: FileStateStore;
  files: Map<string, TarnwellFile>;
  actions: FileActions;
  selectors: FileSelectors;
  promptSignals: PromptSignals;
}

export const FileContext = createContext<FileContextValue | null>(null);

export interface FileContextProviderProps {
  children: ReactNode;
  enablePersistence?: boolean;
}

/** Holds the workbench: its state, the bytes of its files and every operation that changes them. */
export function FileContextProvider({ children, enablePersistence = true }: FileContextProviderProps) {
  const indexedDb = useOptionalIndexedDB();
  const storage = indexedDb?.storage ?? fileStorage;
  const bumpRef = useRef<() => void>(() => undefined);
  bumpRef.current = indexedDb?.bumpRevision ?? (() => undefined);
  const { confirm, dialog } = useLargeZipConfirmation();
  const confirmRef = useRef(confirm);
  confirmRef.current = confirm;

  const [value] = useState<FileContextValue>(() => {
    const store = new FileStateStore();
    const files = new Map<string, TarnwellFile>();
    const listeners = new Set<UnlockRequestListener>();
    const promptSignals: PromptSignals = {
      suppressed: new Set(),
      onUnlockRequest: (listener) => {
        listeners.add(listener);
        return () => listeners.delete(listener);
      },
    };
    const actions = createFileActions({
      store,
      files,
      storage: enablePersistence ? storage : null,
      consumeStorage: storage,
      lifecycle: new FileLifecycle(),
      hydration: new HydrationQueue(2),
      lock: new FifoLock(),
      bumpRevision: () => bumpRef.current(),
      confirmLargeArchive: (name, count) => confirmRef.current(name, count),
      promptSuppressed: promptSignals.suppressed,
      openUnlockPrompt: (id) => {
        for (const listener of [...listeners]) listener(id);
      },
    });
    return { store, files, actions, selectors: createFileSelectors(store.getState, files), promptSignals };
  });

  useEffect(
    () =>
      storage.onUnreadable((id, name) => {
        warnUnreadable(name);
        if (!value.store.getState().files.byId[id]) return;
        console.warn(`[FileContext] dropping ${id} from the workbench: its stored bytes are unreadable`);
        void value.actions.removeFiles([id], false);
      }),
    [storage, value],
  );

  // An open file is about to be shown: the engine starts once the file is in the workbench,
  // as a passive effect, so that its start does not hold back the file's own card.
  const anyOpen = useSyncExternalStore(
    value.store.subscribe,
    () => value.store.getState().files.ids.length > 0,
  );
  useEffect(() => {
    if (anyOpen) preloadEngine();
  }, [anyOpen]);

  const mounts = useRef(0);
  useEffect(() => {
    mounts.current += 1;
    return () => {
      mounts.current -= 1;
      // A remount within the same task (development double-mount) keeps the resources.
      queueMicrotask(() => {
        if (mounts.current === 0) value.actions.clearAllFiles();
      });
    };
  }, [value]);

  return (
    <FileContext.Provider value={value}>
      {children}
      <LargeZipDialog request={dialog} />
    </FileContext.Provider>
  );
}
