import {
  createContext,
  useCallback,
  useContext,
  useEffect,
  useMemo,
  useRef,
  useState,
  type ReactNode,
} from 'react';
import { useLocation, useNavigate } from 'react-router';

import { useFileActions, useFileContext } from '../files/model/hooks';
import { createNewStub } from '../files/model/stubs';
import { useIndexedDB } from '../files/store/IndexedDBProvider';
import { translate } from '../i18n/translate';
import { useAppConfig } from '../server/AppConfigProvider';
import { useServerStorageActions } from './serverStorage/ServerStorageActions';
import { storageClient } from './serverStorage/storageClient';
import { useLibraryFiles } from './serverStorage/useLibraryFiles';
import { showToast } from '../ui/toasts/toastStore';
import { filesRoutePath, readFilesRoute, VIEW_MODE_KEY } from './filesPageRoute';
import { executeDelete } from './deleteFlow';
import { useFolders } from './FolderProvider';
import { subtreeIds } from './folderTree';
import { folderKind, type Folder } from './folderTypes';
import { useLibraryActions } from './LibraryActionsProvider';
import {
  initialViewState,
  type LibraryFile,
  type LibraryTab,
  type LibraryViewState,
  type ViewMode,
} from './libraryTypes';
import { folderCounts, visibleFiles, visibleFolders } from './listing';
import { moveFilesTo as planMove, type MoveDeps } from './moveFiles';
import { storedLeavesSourceFor } from './storedLeavesSource';
import { useFileOps } from './useFileOps';

export type FolderNameDialog =
  { mode: 'create'; parentId: string | null } | { mode: 'rename'; folder: Folder };

export interface FilesPageValue {
  allFiles: LibraryFile[];
  fileMap: ReadonlyMap<string, LibraryFile>;
  fileCountsByFolder: ReadonlyMap<string, number>;
  shownFiles: LibraryFile[];
  shownFolders: Folder[];
  loading: boolean;
  refresh: () => Promise<void>;
  viewState: LibraryViewState;
  setSearch: (search: string) => void;
  setSortMode: (mode: LibraryViewState['sortMode']) => void;
  setOriginFilter: (filter: LibraryViewState['originFilter']) => void;
  setTypeFilter: (types: string[]) => void;
  setSelectedFileIds: (ids: ReadonlySet<string>) => void;
  viewMode: ViewMode;
  setViewMode: (mode: ViewMode) => void;
  currentTab: LibraryTab;
  setCurrentTab: (tab: LibraryTab) => void;
  openFolder: (folderId: string | null) => void;
  folderNameDialog: FolderNameDialog | null;
  openNewFolderDialog: () => void;
  openRenameFolderDialog: (folder: Folder) => void;
  closeFolderNameDialog: () => void;
  submitFolderName: (name: string) => Promise<void>;
  moveDialogFileIds: string[] | null;
  promptMoveFiles: (ids: string[]) => void;
  closeMoveDialog: () => void;
  moveFilesTo: (ids: string[], folderId: string | null, options?: { upload?: boolean }) => Promise<void>;
  moveFolderTo: (folderId: string, parentId: string | null) => Promise<void>;
  removeFiles: (ids: string[]) => Promise<void>;
  confirmRemoveFiles: (ids: string[]) => Promise<void>;
  deleteFolderPrompt: Folder | null;
  promptDeleteFolder: (folder: Folder) => void;
  closeDeleteFolder: () => void;
  deleteFolder: (folder: Folder, alsoFiles: boolean) => Promise<void>;
  updateFolderAppearance: (folderId: string, appearance: { color?: string; icon?: string }) => Promise<void>;
  /** Files dropped on the page or chosen with the upload button. */
  uploadFiles: (files: File[]) => Promise<void>;
  filesInSubtree: (folderId: string) => LibraryFile[];
}

const FilesPageContext = createContext<FilesPageValue | null>(null);

function readViewMode(): ViewMode {
  try {
    return localStorage.getItem(VIEW_MODE_KEY) === 'grid' ? 'grid' : 'list';
  } catch {
    return 'list';
  }
}

function logReadFailure(error: unknown) {
  console.error('[FilesPage] Failed to load files', error);
  showToast({ alertType: 'error', title: translate('filesPage.loadFailed', 'Failed to load files') });
}

/** The library page's files, view state, folder dialogs and moves. */
export function FilesPageProvider({ children }: { children: ReactNode }) {
  const location = useLocation();
  const navigate = useNavigate();
  const route = readFilesRoute(location.pathname, location.search);
  const folders = useFolders();
  const library = useLibraryFiles(logReadFailure);
  const { config } = useAppConfig();
  const actions = useFileActions();
  const { store } = useFileContext();
  const db = useIndexedDB();
  const ops = useFileOps();
  const libraryActions = useLibraryActions();
  const server = useServerStorageActions();
  const [states, setStates] = useState<Partial<Record<LibraryTab, LibraryViewState>>>({});
  const [viewMode, setViewModeState] = useState<ViewMode>(readViewMode);
  const [folderNameDialog, setFolderNameDialog] = useState<FolderNameDialog | null>(null);
  const [moveDialogFileIds, setMoveDialogFileIds] = useState<string[] | null>(null);
  const [deleteFolderPrompt, setDeleteFolderPrompt] = useState<Folder | null>(null);

  const currentTab = route.tab;
  const viewState = useMemo<LibraryViewState>(
    () => ({ ...(states[currentTab] ?? initialViewState()), currentFolderId: route.folderId }),
    [states, currentTab, route.folderId],
  );
  const patchState = useCallback(
    (patch: Partial<LibraryViewState>) =>
      setStates((current) => ({
        ...current,
        [currentTab]: { ...(current[currentTab] ?? initialViewState()), ...patch },
      })),
    [currentTab],
  );

  const go = useCallback(
    (folderId: string | null, tab: LibraryTab) => void navigate(filesRoutePath({ folderId, tab })),
    [navigate],
  );

  const fileMap = useMemo(() => new Map(library.files.map((file) => [file.id, file])), [library.files]);
  const fileCountsByFolder = useMemo(
    () => folderCounts(library.files, folders.folders),
    [library.files, folders.folders],
  );
  const shownFiles = useMemo(
    () => visibleFiles(library.files, folders.folders, currentTab, viewState),
    [library.files, folders.folders, currentTab, viewState],
  );
  const shownFolders = useMemo(
    () => visibleFolders(folders.folders, currentTab, viewState),
    [folders.folders, currentTab, viewState],
  );

  // The library opens where the user's files are: with nothing filed at the library's root
  // yet, that is "Recent". Decided once, when the page opens without a tab of its own, so a
  // later click on the library tab stays there.
  const openingTab = useRef(
    route.tab === 'all' && route.folderId === null && !location.search.includes('view='),
  );
  useEffect(() => {
    if (!openingTab.current || library.loading) return;
    openingTab.current = false;
    const rootEmpty = shownFiles.length === 0 && shownFolders.length === 0;
    if (rootEmpty && library.files.length > 0 && currentTab === 'all')
      void navigate(filesRoutePath({ folderId: null, tab: 'recent' }), { replace: true });
  }, [library.loading, library.files.length, shownFiles.length, shownFolders.length, currentTab, navigate]);

  const refresh = useCallback(async () => {
    if (config?.storageEnabled === true) {
      const result = await folders.pullFromServer();
      if (result.kind === 'failed') {
        folders.setError(
          result.status === undefined
            ? translate('filesPage.errors.unreachable', 'Could not reach the server.')
            : result.status >= 500
              ? translate('filesPage.errors.syncServer', 'Server error during folder sync.')
              : translate('filesPage.errors.syncFailed', 'Folder sync failed.'),
        );
      }
    }
    await library.refresh();
  }, [config?.storageEnabled, folders, library]);

  const setLocalFolder = useCallback(
    async (ids: string[], folderId: string | null) => {
      for (const id of ids)
        if (store.getState().files.byId[id]) actions.updateTarnwellFileStub(id, { folderId });
      await db.moveFilesToFolder(ids, folderId);
    },
    [actions, store, db],
  );

  const moveDeps = useMemo<MoveDeps>(
    () => ({
      setLocalFolder,
      upload: async (file) => {
        if (!server.storeFiles)
          throw new Error(translate('filesPage.noStorage', "Server folder storage isn't enabled."));
        return server.storeFiles([file]);
      },
      moveOnServer: (ids, folderId) => storageClient.moveFiles(ids, folderId),
      writeToDirectory: async () => {
        throw new Error('File unavailable');
      },
      removeFromLibrary: ops.removeFromDevice,
    }),
    [setLocalFolder, server, ops],
  );

  const moveFilesTo = useCallback(
    async (ids: string[], folderId: string | null, options: { upload?: boolean } = {}) => {
      const files = ids.map((id) => fileMap.get(id)).filter((file): file is LibraryFile => Boolean(file));
      const target = folderId === null ? null : (folders.foldersById.get(folderId) ?? null);
      const outcome = await planMove(files, target, moveDeps, options);
      db.bumpRevision();
      for (const notice of outcome.notices) showToast({ alertType: 'warning', title: notice });
      if (outcome.uploadErrors.length > 0) throw new Error(outcome.uploadErrors.join('\n'));
    },
    [fileMap, folders.foldersById, moveDeps, db],
  );

  const uploadFiles = useCallback(
    async (files: File[]) => {
      const target =
        currentTab === 'all' || currentTab === 'cloud'
          ? route.folderId === null
            ? null
            : (folders.foldersById.get(route.folderId) ?? null)
          : null;
      if (target && folderKind(target) === 'local') {
        showToast({
          alertType: 'error',
          title: translate(
            'filesPage.move.writeFailed',
            '{{count}} file(s) could not be written into the folder.',
            {
              count: files.length,
            },
          ),
        });
        return;
      }
      const added = await actions.addFiles(files, {
        skipWorkspaceDispatch: true,
        skipMetadataHydration: true,
        folderId: target?.id ?? null,
      });
      // Listed now, as the file model stored them: a read of the whole store (thousands of
      // records) would come later, and reading each back would wait for its data's check.
      storedLeavesSourceFor(db.loadLeafMetadata).include(
        added.map((file) => ({
          ...createNewStub(file, file.fileId),
          toolHistory: [],
          folderId: target?.id ?? null,
        })),
      );
      if (target && folderKind(target) === 'server' && added.length > 0) {
        const stubs = await Promise.all(added.map((file) => db.loadMetadata(file.fileId)));
        const known = stubs.filter((stub): stub is LibraryFile => Boolean(stub));
        const outcome = await planMove(known, target, moveDeps);
        for (const notice of outcome.notices) showToast({ alertType: 'warning', title: notice });
        for (const error of outcome.uploadErrors) showToast({ alertType: 'error', title: error });
      }
      db.bumpRevision();
      if (!target) {
        // Set only where it changes: each change redraws the page, and an upload from
        // "Recent" with nothing filtered changes nothing.
        const filtered = (state: LibraryViewState | undefined) =>
          state !== undefined && (state.originFilter !== 'all' || state.search !== '');
        if (filtered(states[currentTab]) || filtered(states.recent))
          setStates((current) => ({
            ...current,
            [currentTab]: { ...(current[currentTab] ?? initialViewState()), originFilter: 'all', search: '' },
            recent: { ...(current.recent ?? initialViewState()), originFilter: 'all', search: '' },
          }));
        const recent = filesRoutePath({ folderId: null, tab: 'recent' });
        if (`${location.pathname}${location.search}` !== recent) go(null, 'recent');
        showToast({
          alertType: 'neutral',
          title: translate(
            'filesPage.uploadedToRecents',
            'Files appear in Recents. Organize them into folders any time.',
          ),
        });
      }
    },
    [
      currentTab,
      route.folderId,
      folders.foldersById,
      actions,
      db,
      moveDeps,
      states,
      location.pathname,
      location.search,
      go,
    ],
  );

  const submitFolderName = useCallback(
    async (name: string) => {
      const dialog = folderNameDialog;
      if (!dialog) return;
      if (dialog.mode === 'rename') {
        await folders.renameFolder(dialog.folder.id, name);
      } else {
        if (currentTab !== 'all' && currentTab !== 'cloud')
          throw new Error(
            translate('filesPage.createSwitch', 'Switch to Vasten Quire library to create folders.'),
          );
        const parent = dialog.parentId === null ? null : (folders.foldersById.get(dialog.parentId) ?? null);
        const kind = parent ? folderKind(parent) : 'server';
        if (kind === 'server') {
          if (config?.storageEnabled !== true)
            throw new Error(translate('filesPage.noStorage', "Server folder storage isn't enabled."));
          if (!folders.serverReachable)
            throw new Error(translate('filesPage.errors.unreachable', 'Could not reach the server.'));
        }
        const created = await folders.createFolder(name, dialog.parentId, kind);
        go(created.id, currentTab);
      }
      setFolderNameDialog(null);
    },
    [folderNameDialog, folders, currentTab, config?.storageEnabled, go],
  );

  const moveFolderTo = useCallback(
    async (folderId: string, parentId: string | null) => {
      const folder = folders.foldersById.get(folderId);
      const parent = parentId === null ? null : folders.foldersById.get(parentId);
      if (!folder) return;
      if (parentId !== null && (parentId === folderId || folders.isDescendant(parentId, folderId)))
        throw new Error(
          translate('filesPage.folderIntoOwn', "Can't move a folder into one of its own subfolders."),
        );
      if (folderKind(folder) === 'local')
        throw new Error(translate('folders.localMove', 'A local folder sits where its directory sits'));
      if (parent && folderKind(parent) !== folderKind(folder))
        throw new Error(
          translate(
            'filesPage.folderKinds',
            "These folders live in different places, so one can't go inside the other.",
          ),
        );
      await folders.moveFolder(folderId, parentId);
    },
    [folders],
  );

  const filesInSubtree = useCallback(
    (folderId: string) => {
      const ids = new Set(subtreeIds(folderId, folders.folders));
      return library.files.filter((file) => file.folderId && ids.has(file.folderId));
    },
    [folders.folders, library.files],
  );

  const deleteFolder = useCallback(
    async (folder: Folder, alsoFiles: boolean) => {
      if (alsoFiles) {
        const inside = filesInSubtree(folder.id);
        if (inside.length > 0) {
          await executeDelete(inside, 'everywhere', ops.deleteDeps);
        }
      }
      await folders.deleteFolder(folder.id);
      db.bumpRevision();
      setDeleteFolderPrompt(null);
    },
    [filesInSubtree, folders, db, ops],
  );

  const removeFiles = useCallback(
    async (ids: string[]) => {
      const files = ids.map((id) => fileMap.get(id)).filter((file): file is LibraryFile => Boolean(file));
      await libraryActions.requestDelete(files);
      patchState({ selectedFileIds: new Set() });
    },
    [fileMap, libraryActions, patchState],
  );

  const value = useMemo<FilesPageValue>(
    () => ({
      allFiles: library.files,
      fileMap,
      fileCountsByFolder,
      shownFiles,
      shownFolders,
      loading: library.loading || folders.loading,
      refresh,
      viewState,
      setSearch: (search) => patchState({ search }),
      setSortMode: (sortMode) => patchState({ sortMode }),
      setOriginFilter: (originFilter) => patchState({ originFilter }),
      setTypeFilter: (typeFilter) => patchState({ typeFilter }),
      setSelectedFileIds: (selectedFileIds) => patchState({ selectedFileIds }),
      viewMode,
      setViewMode: (mode) => {
        setViewModeState(mode);
        try {
          localStorage.setItem(VIEW_MODE_KEY, mode);
        } catch {
          // The mode still applies for this visit.
        }
      },
      currentTab,
      setCurrentTab: (tab) => go(route.folderId, tab),
      openFolder: (folderId) => go(folderId, currentTab === 'cloud' ? 'cloud' : 'all'),
      folderNameDialog,
      openNewFolderDialog: () => setFolderNameDialog({ mode: 'create', parentId: route.folderId }),
      openRenameFolderDialog: (folder) => setFolderNameDialog({ mode: 'rename', folder }),
      closeFolderNameDialog: () => setFolderNameDialog(null),
      submitFolderName,
      moveDialogFileIds,
      promptMoveFiles: setMoveDialogFileIds,
      closeMoveDialog: () => setMoveDialogFileIds(null),
      moveFilesTo,
      moveFolderTo,
      removeFiles,
      confirmRemoveFiles: removeFiles,
      deleteFolderPrompt,
      promptDeleteFolder: (folder) => {
        if (folderKind(folder) === 'local') {
          void folders.deleteFolder(folder.id);
          return;
        }
        setDeleteFolderPrompt(folder);
      },
      closeDeleteFolder: () => setDeleteFolderPrompt(null),
      deleteFolder,
      updateFolderAppearance: folders.updateFolderAppearance,
      uploadFiles,
      filesInSubtree,
    }),
    [
      library.files,
      library.loading,
      folders,
      fileMap,
      fileCountsByFolder,
      shownFiles,
      shownFolders,
      refresh,
      viewState,
      patchState,
      viewMode,
      currentTab,
      go,
      route.folderId,
      folderNameDialog,
      submitFolderName,
      moveDialogFileIds,
      moveFilesTo,
      moveFolderTo,
      removeFiles,
      deleteFolderPrompt,
      deleteFolder,
      uploadFiles,
      filesInSubtree,
    ],
  );
  return <FilesPageContext.Provider value={value}>{children}</FilesPageContext.Provider>;
}

export function useFilesPage(): FilesPageValue {
  const context = useContext(FilesPageContext);
  if (!context) throw new Error('useFilesPage must be used within a FilesPageProvider');
  return context;
}
