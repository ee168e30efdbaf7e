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

import { useFileActions, useFileContext } from '../files/model/hooks';
import { useIndexedDB } from '../files/store/IndexedDBProvider';
import { translate } from '../i18n/translate';
import { useAppConfig } from '../server/AppConfigProvider';
import { createFolderPuller, folderSyncMessage, type FolderPullResult } from './serverStorage/folderSync';
import { toServerFolder } from './serverStorage/folderSync';
import { statusOf } from './serverStorage/serverErrors';
import { storageClient, type FolderPatch, type StorageClient } from './serverStorage/storageClient';
import {
  checkFolderMove,
  checkVirtualParent,
  defaultFolderColor,
  isDescendantOf,
  normalizeDirectoryPath,
} from './folderRules';
import { folderStore as defaultFolderStore, type FolderStore } from './folderStore';
import { buildFolderTree, folderPath, subtreeIds } from './folderTree';
import { folderKind, type Folder, type FolderKind, type FolderNode } from './folderTypes';

export interface FolderContextValue {
  folders: Folder[];
  foldersById: ReadonlyMap<string, Folder>;
  tree: FolderNode[];
  loading: boolean;
  error: string | null;
  setError: (error: string | null) => void;
  serverReachable: boolean;
  currentFolderId: string | null;
  setCurrentFolderId: (id: string | null) => void;
  breadcrumbs: Folder[];
  refresh: () => Promise<void>;
  pullFromServer: () => Promise<FolderPullResult>;
  createFolder: (name: string, parentFolderId: string | null, kind?: FolderKind) => Promise<Folder>;
  mountLocalFolder: (directory: string, name: string) => Promise<Folder>;
  renameFolder: (id: string, name: string) => Promise<void>;
  moveFolder: (id: string, parentFolderId: string | null) => Promise<void>;
  updateFolderAppearance: (id: string, appearance: { color?: string; icon?: string }) => Promise<void>;
  deleteFolder: (id: string) => Promise<string[]>;
  getChildFolderIds: (id: string) => string[];
  isDescendant: (id: string, ancestorId: string) => boolean;
}

const FolderContext = createContext<FolderContextValue | null>(null);

/** A folder change the server answered with 404: the folder is gone there. */
class FolderGoneError extends Error {}

interface Props {
  children: ReactNode;
  client?: StorageClient;
  store?: FolderStore;
}

export function FolderProvider({ children, client = storageClient, store = defaultFolderStore }: Props) {
  const { config } = useAppConfig();
  const storageEnabled = config?.storageEnabled === true;
  const { clearFolderForFiles } = useIndexedDB();
  const { updateTarnwellFileStub } = useFileActions();
  const { store: fileState } = useFileContext();
  const [folders, setFolders] = useState<Folder[]>([]);
  const [loading, setLoading] = useState(true);
  const [error, setError] = useState<string | null>(null);
  const [serverReachable, setServerReachable] = useState(false);
  const [currentFolderId, setCurrentFolderId] = useState<string | null>(null);
  const foldersRef = useRef(folders);
  foldersRef.current = folders;
  const puller = useMemo(() => createFolderPuller(client), [client]);

  const foldersById = useMemo(() => new Map(folders.map((folder) => [folder.id, folder])), [folders]);
  const tree = useMemo(() => buildFolderTree(folders), [folders]);
  const breadcrumbs = useMemo(() => folderPath(currentFolderId, foldersById), [currentFolderId, foldersById]);

  const reload = useCallback(async () => {
    try {
      setFolders(await store.listAll());
    } catch (reason) {
      console.error('[FolderContext] could not read the folders', reason);
    }
  }, [store]);

  const pullFromServer = useCallback(async (): Promise<FolderPullResult> => {
    const result = await puller();
    if (result.kind === 'ok') {
      await store
        .replaceServerFolders(result.folders)
        .catch((reason: unknown) => console.error('[FolderContext] cache replace failed', reason));
      setFolders((current) => [
        ...current.filter((folder) => folderKind(folder) !== 'server'),
        ...result.folders,
      ]);
      setServerReachable(true);
      setError(null);
    } else {
      setServerReachable(false);
      if (result.kind === 'failed' && (result.status === undefined || result.status >= 500)) {
        setError(
          translate('folders.syncFailed', 'Folder sync failed: {{message}}', { message: result.message }),
        );
      }
    }
    return result;
  }, [puller, store]);

  const refresh = useCallback(async () => {
    await reload();
    if (storageEnabled) await pullFromServer();
  }, [reload, storageEnabled, pullFromServer]);

  useEffect(() => {
    let cancelled = false;
    void refresh().finally(() => {
      if (!cancelled) setLoading(false);
    });
    return () => {
      cancelled = true;
    };
  }, [refresh]);

  /** Files of removed folders go back to the root, in the store and in the workbench. */
  const releaseFiles = useCallback(
    async (removed: readonly string[]) => {
      if (removed.length === 0) return;
      const gone = new Set(removed);
      for (const stub of Object.values(fileState.getState().files.byId)) {
        if (stub.folderId && gone.has(stub.folderId)) updateTarnwellFileStub(stub.id, { folderId: null });
      }
      await clearFolderForFiles([...removed]).catch((reason: unknown) =>
        console.error('[FolderContext] could not move files back to the root', reason),
      );
    },
    [clearFolderForFiles, fileState, updateTarnwellFileStub],
  );

  const forget = useCallback(
    async (rootId: string): Promise<string[]> => {
      const removed = subtreeIds(rootId, foldersRef.current);
      const gone = new Set(removed);
      const byKind = new Map<FolderKind, string[]>();
      for (const folder of foldersRef.current.filter((candidate) => gone.has(candidate.id))) {
        const kind = folderKind(folder);
        byKind.set(kind, [...(byKind.get(kind) ?? []), folder.id]);
      }
      for (const [kind, ids] of byKind) await store.remove(ids, kind).catch(() => undefined);
      setFolders((current) => current.filter((folder) => !gone.has(folder.id)));
      setCurrentFolderId((current) => (current !== null && gone.has(current) ? null : current));
      await releaseFiles(removed);
      return removed;
    },
    [store, releaseFiles],
  );

  /** Runs a server folder change with the shared failure rules. */
  const serverChange = useCallback(
    async <T,>(folderId: string | null, change: () => Promise<T>): Promise<T> => {
      try {
        return await change();
      } catch (reason) {
        const status = statusOf(reason);
        if (status === 404 && folderId !== null) {
          await forget(folderId);
          void pullFromServer();
          throw new FolderGoneError(translate('folders.gone', 'This folder no longer exists on the server.'));
        }
        if (status === undefined || status >= 500) {
          setServerReachable(false);
          setError(
            translate('folders.syncFailed', 'Folder sync failed: {{message}}', {
              message: folderSyncMessage(reason),
            }),
          );
        }
        throw reason;
      }
    },
    [forget, pullFromServer],
  );

  const saveFolder = useCallback(
    async (folder: Folder) => {
      if (folderKind(folder) !== 'server') await store.put(folder);
      else await store.put(folder).catch(() => undefined);
      setFolders((current) => [...current.filter((existing) => existing.id !== folder.id), folder]);
    },
    [store],
  );

  const folderOf = (id: string): Folder => {
    const folder = foldersRef.current.find((candidate) => candidate.id === id);
    if (!folder) throw new Error(`No folder: ${id}`);
    return folder;
  };

  const createFolder = useCallback(
    async (name: string, parentFolderId: string | null, kind: FolderKind = 'virtual'): Promise<Folder> => {
      const parent = parentFolderId === null ? null : folderOf(parentFolderId);
      const chosen = parent ? folderKind(parent) : kind;
      const now = Date.now();
      const color = defaultFolderColor(name);
      if (chosen === 'local') {
        throw new Error(
          parent?.directory
            ? translate('folders.noDiskCreate', 'This build cannot create folders on disk')
            : translate('folders.outsideMount', 'Cannot create a folder outside a mounted directory'),
        );
      }
      if (chosen === 'server') {
        const id = crypto.randomUUID();
        const record = await serverChange(parentFolderId, () =>
          client.createFolder({ id, name, parentFolderId, color }),
        );
        const answered = (record ?? {}) as Partial<typeof record>;
        const folder = toServerFolder(
          { ...answered, id, name: answered.name ?? name, parentFolderId, color: answered.color ?? color },
          now,
        );
        await saveFolder(folder);
        return folder;
      }
      const byId = new Map(
        foldersRef.current.filter((f) => folderKind(f) === 'virtual').map((f) => [f.id, f]),
      );
      checkVirtualParent(parentFolderId, byId);
      const folder: Folder = {
        id: crypto.randomUUID(),
        kind: 'virtual',
        name,
        parentFolderId,
        color,
        createdAt: now,
        updatedAt: now,
      };
      await saveFolder(folder);
      return folder;
    },
    [client, saveFolder, serverChange],
  );

  const mountLocalFolder = useCallback(
    async (directory: string, name: string): Promise<Folder> => {
      const normalized = normalizeDirectoryPath(directory);
      const existing = foldersRef.current.find(
        (folder) =>
          folderKind(folder) === 'local' && normalizeDirectoryPath(folder.directory ?? '') === normalized,
      );
      if (existing) return existing;
      const now = Date.now();
      const folder: Folder = {
        id: crypto.randomUUID(),
        kind: 'local',
        name,
        parentFolderId: null,
        directory,
        color: defaultFolderColor(name),
        createdAt: now,
        updatedAt: now,
      };
      await saveFolder(folder);
      return folder;
    },
    [saveFolder],
  );

  const changeFolder = useCallback(
    async (id: string, patch: FolderPatch, local: Partial<Folder>) => {
      const folder = folderOf(id);
      if (folderKind(folder) === 'server') {
        const record = await serverChange(id, () => client.patchFolder(id, patch));
        await saveFolder(toServerFolder({ ...folder, ...local, ...record }, Date.now()));
      } else {
        await saveFolder({ ...folder, ...local, updatedAt: Date.now() });
      }
    },
    [client, saveFolder, serverChange],
  );

  const renameFolder = useCallback(
    async (id: string, name: string) => {
      if (folderKind(folderOf(id)) === 'local')
        throw new Error(translate('folders.localRename', 'A local folder takes its name from its directory'));
      await changeFolder(id, { name }, { name });
    },
    [changeFolder],
  );

  const moveFolder = useCallback(
    async (id: string, parentFolderId: string | null) => {
      const folder = folderOf(id);
      const kind = folderKind(folder);
      if (kind === 'local')
        throw new Error(translate('folders.localMove', 'A local folder sits where its directory sits'));
      const byId = new Map(foldersRef.current.map((f) => [f.id, f]));
      checkFolderMove(id, parentFolderId, byId);
      if (kind === 'virtual') {
        const virtual = new Map([...byId].filter(([, f]) => folderKind(f) === 'virtual'));
        checkVirtualParent(parentFolderId, virtual);
      }
      await changeFolder(id, { reparent: true, parentFolderId }, { parentFolderId });
    },
    [changeFolder],
  );

  const updateFolderAppearance = useCallback(
    async (id: string, appearance: { color?: string; icon?: string }) => {
      const folder = folderOf(id);
      if (folderKind(folder) === 'local')
        throw new Error(translate('folders.localColor', 'Local folders cannot be recolored yet'));
      const local: Partial<Folder> = {};
      if (appearance.color !== undefined) local.color = appearance.color || undefined;
      if (appearance.icon !== undefined && folderKind(folder) === 'server')
        local.icon = appearance.icon || undefined;
      await changeFolder(id, appearance, local);
    },
    [changeFolder],
  );

  const deleteFolder = useCallback(
    async (id: string): Promise<string[]> => {
      const folder = folderOf(id);
      if (folderKind(folder) !== 'server') return forget(id);
      let removed: string[];
      try {
        removed = await serverChange(id, () => client.deleteFolder(id));
      } catch (reason) {
        if (reason instanceof FolderGoneError) return subtreeIds(id, foldersRef.current);
        throw reason;
      }
      const all = new Set<string>();
      for (const removedId of [id, ...removed]) for (const sub of await forget(removedId)) all.add(sub);
      return [...all];
    },
    [client, forget, serverChange],
  );

  const getChildFolderIds = useCallback(
    (id: string) =>
      foldersRef.current.filter((folder) => folder.parentFolderId === id).map((folder) => folder.id),
    [],
  );
  const isDescendant = useCallback(
    (id: string, ancestorId: string) => isDescendantOf(id, ancestorId, foldersById),
    [foldersById],
  );

  const value = useMemo<FolderContextValue>(
    () => ({
      folders,
      foldersById,
      tree,
      loading,
      error,
      setError,
      serverReachable,
      currentFolderId,
      setCurrentFolderId,
      breadcrumbs,
      refresh,
      pullFromServer,
      createFolder,
      mountLocalFolder,
      renameFolder,
      moveFolder,
      updateFolderAppearance,
      deleteFolder,
      getChildFolderIds,
      isDescendant,
    }),
    [
      folders,
      foldersById,
      tree,
      loading,
      error,
      serverReachable,
      currentFolderId,
      breadcrumbs,
      refresh,
      pullFromServer,
      createFolder,
      mountLocalFolder,
      renameFolder,
      moveFolder,
      updateFolderAppearance,
      deleteFolder,
      getChildFolderIds,
      isDescendant,
    ],
  );
  return <FolderContext.Provider value={value}>{children}</FolderContext.Provider>;
}

export function useFolders(): FolderContextValue {
  const context = useContext(FolderContext);
  if (!context) throw new Error('useFolders must be used within a FolderProvider');
  return context;
}
