import {
  createContext,
  lazy,
  Suspense,
  useCallback,
  useContext,
  useEffect,
  useMemo,
  useRef,
  useState,
  type ReactNode,
} from 'react';

import { useFileActions, useFileContext } from '../files/model/hooks';
import type { TarnwellFileStub } from '../files/model/types';
import { useNavigationState } from '../services/navigation/NavigationProvider';
import { fileDialogSeam, openFromComputerSeam } from '../services/seams/workbenchSeams';
import { translate } from '../i18n/translate';
import { importServerEntries, loadEntryFiles } from './serverStorage/openServerEntries';
import { showToast } from '../ui/toasts/toastStore';
import { isServerOnlyId, type LibraryFile } from './libraryTypes';
import { useAddFromComputer, useShowOpenedFiles } from './useLibraryOpen';
import { useFileOps } from './useFileOps';

// The picker's code loads when it is first opened, not with the first paint.
const FilePickerModal = lazy(() =>
  import('./FilePickerModal').then((module) => ({ default: module.FilePickerModal })),
);

export interface FilesModalOptions {
  /** The page after which the page editor inserts the files. */
  insertAfterPage?: number;
  /** Takes the chosen files instead of the workbench. */
  customHandler?: (files: File[], insertAfterPage?: number) => void | Promise<void>;
  /** Null or absent: any number. */
  maxSelectable?: number | null;
  /** Extensions without the dot; absent or empty: every file. */
  supportedFormats?: string[];
  /** Destination mode: the picker chooses a server folder (null for the root) instead of files. */
  chooseFolder?: (folderId: string | null) => void | Promise<void>;
}

export interface FilesModalContextValue {
  openFilesModal: (options?: FilesModalOptions) => void;
  closeFilesModal: () => void;
  /** Files from the computer, added like every "Add files". */
  onFileUpload: (files: File[]) => Promise<void>;
  /** Stored picks and new files chosen in the picker. */
  onRecentFileSelect: (stubs: LibraryFile[], newFiles?: File[]) => Promise<void>;
  /** The bytes of stored or server picks, for a custom handler. */
  loadFiles: (stubs: LibraryFile[]) => Promise<File[]>;
  isFilesModalOpen: boolean;
  maxSelectable: number | null;
  supportedFormats: string[];
  setOnModalClose: (callback: (() => void) | null) => void;
  /** Opens the page's hidden file input; chosen files are added to the workbench. */
  openFileDialog: () => void;
  /** Opens the hidden file input and hands the chosen files to `receive`. */
  chooseFromComputer: (receive: (files: File[]) => void) => void;
}

const FilesModalContext = createContext<FilesModalContextValue | null>(null);

/** The file picker and the page's one file input, for every "Add files". */
export function FilesModalProvider({ children }: { children: ReactNode }) {
  const [options, setOptions] = useState<FilesModalOptions | null>(null);
  const onCloseRef = useRef<(() => void) | null>(null);
  const inputRef = useRef<HTMLInputElement>(null);
  const receiverRef = useRef<((files: File[]) => void) | null>(null);
  const addFromComputer = useAddFromComputer();
  const showOpened = useShowOpenedFiles();
  const actions = useFileActions();
  const { store } = useFileContext();
  const { workbench } = useNavigationState();
  const ops = useFileOps();

  const chooseFromComputer = useCallback((receive: (files: File[]) => void) => {
    receiverRef.current = receive;
    const input = inputRef.current;
    if (!input) return;
    input.value = '';
    input.click();
  }, []);
  const openFileDialog = useCallback(
    () => chooseFromComputer((files) => void addFromComputer(files)),
    [chooseFromComputer, addFromComputer],
  );

  const openPicker = useCallback(() => setOptions({}), []);
  useEffect(() => {
    // The library's file dialog is the picker; "Open from computer" goes straight to the file input.
    fileDialogSeam.set(openPicker);
    openFromComputerSeam.set(openFileDialog);
    return () => {
      if (fileDialogSeam.get() === openPicker) fileDialogSeam.set(null);
      if (openFromComputerSeam.get() === openFileDialog) openFromComputerSeam.set(null);
    };
  }, [openPicker, openFileDialog]);

  const closeFilesModal = useCallback(() => {
    setOptions(null);
    const callback = onCloseRef.current;
    onCloseRef.current = null;
    callback?.();
  }, []);

  const loadFiles = useCallback(
    async (stubs: LibraryFile[]) => {
      const loaded: File[] = [];
      const missing: string[] = [];
      for (const stub of stubs) {
        try {
          if (isServerOnlyId(stub.id)) loaded.push(...(await loadEntryFiles(stub)));
          else {
            const file = await ops.readBytes(stub);
            if (file) loaded.push(file);
            else missing.push(stub.name ?? stub.id);
          }
        } catch (error) {
          console.error('[FilesModal] could not load', stub.name, error);
          missing.push(stub.name ?? stub.id);
        }
      }
      if (missing.length > 0) reportNotAdded(missing);
      return loaded;
    },
    [ops],
  );

  const onRecentFileSelect = useCallback(
    async (stubs: LibraryFile[], newFiles: File[] = []) => {
      const current = options;
      if (current?.customHandler) {
        const files = [...(await loadFiles(stubs)), ...newFiles];
        if (files.length > 0) await current.customHandler(files, current.insertAfterPage);
        return;
      }
      const before = store.getState().ui.selectedFileIds;
      const failed: string[] = [];
      const added = newFiles.length > 0 ? await actions.addFiles(newFiles, { selectFiles: true }) : [];
      const serverPicks = stubs.filter((stub) => isServerOnlyId(stub.id));
      const storedPicks = stubs.filter((stub) => !isServerOnlyId(stub.id));
      const opened = await actions.addTarnwellFileStubs(storedPicks as TarnwellFileStub[], {
        selectFiles: true,
      });
      const alreadyOpen = storedPicks
        .filter((stub) => store.getState().files.byId[stub.id])
        .map((stub) => stub.id);
      const imported =
        serverPicks.length > 0
          ? await importServerEntries(serverPicks, {
              addFiles: actions.addFiles,
              addStubs: actions.addTarnwellFileStubs,
              storeTogether: ops.storeTogether,
              update: ops.updateEverywhere,
            })
          : [];
      for (const stub of storedPicks)
        if (!store.getState().files.byId[stub.id]) failed.push(stub.name ?? stub.id);
      const chosen = [
        ...added.map((file) => file.fileId),
        ...opened.map((stub) => stub.id),
        ...alreadyOpen,
        ...imported,
      ];
      actions.setSelectedFiles([...new Set([...before, ...chosen])]);
      if (failed.length > 0) {
        showToast({
          alertType: 'error',
          title: translate('filesModal.couldNotAdd', 'Could not add: {{names}}', {
            names: failed.join(', '),
          }),
        });
      }
      if (workbench !== 'pageEditor') showOpened(new Set(chosen).size);
    },
    [options, loadFiles, store, actions, ops, workbench, showOpened],
  );

  const value = useMemo<FilesModalContextValue>(
    () => ({
      openFilesModal: (next = {}) => setOptions(next),
      closeFilesModal,
      onFileUpload: addFromComputer,
      onRecentFileSelect,
      loadFiles,
      isFilesModalOpen: options !== null,
      maxSelectable: options?.maxSelectable ?? null,
      supportedFormats: options?.supportedFormats ?? [],
      setOnModalClose: (callback) => {
        onCloseRef.current = callback;
      },
      openFileDialog,
      chooseFromComputer,
    }),
    [
      closeFilesModal,
      addFromComputer,
      onRecentFileSelect,
      loadFiles,
      options,
      openFileDialog,
      chooseFromComputer,
    ],
  );

  return (
    <FilesModalContext.Provider value={value}>
      {children}
      <input
        ref={inputRef}
        type="file"
        multiple
        hidden
        data-testid="vq-file-input"
        onChange={(event) => {
          const files = [...(event.currentTarget.files ?? [])];
          const receive = receiverRef.current;
          receiverRef.current = null;
          if (files.length > 0) receive?.(files);
        }}
      />
      {options && (
        <Suspense fallback={null}>
          <FilePickerModal options={options} onClose={closeFilesModal} />
        </Suspense>
      )}
    </FilesModalContext.Provider>
  );
}

export function reportNotAdded(names: readonly string[]): void {
  showToast({
    alertType: 'error',
    title: translate('filesModal.couldntAdd', "Couldn't add files"),
    body: names
      .map((name) => translate('filesModal.unavailable', '{{name}} is no longer available.', { name }))
      .join('\n'),
  });
}

export function useFilesModalContext(): FilesModalContextValue {
  const context = useContext(FilesModalContext);
  if (!context) throw new Error('useFilesModalContext must be used within FilesModalProvider');
  return context;
}
