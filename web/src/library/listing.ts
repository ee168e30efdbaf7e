import { subtreeIds, compareFolderNames } from './folderTree';
import { folderKind, type Folder } from './folderTypes';
import {
  fileOrigin,
  type LibraryFile,
  type LibraryTab,
  type LibraryViewState,
  type OriginFilter,
} from './libraryTypes';

/**
 * The sidebar's rows: stored leaves plus workbench leaves not yet stored, with
 * every entry that another entry descends from left out. The files open in the
 * workbench come first, in the workbench's order (the order the grid shows them
 * in), then the others newest first.
 */
export function sidebarEntries(
  stored: readonly LibraryFile[],
  workbench: readonly LibraryFile[],
): LibraryFile[] {
  const storedIds = new Set(stored.map((file) => file.id));
  const entries = [
    ...stored,
    ...workbench.filter((stub) => stub.isLeaf !== false && !storedIds.has(stub.id)),
  ];
  const parents = new Set(entries.map((entry) => entry.parentFileId).filter(Boolean));
  const place = new Map(workbench.map((stub, index) => [stub.id, index]));
  const rank = (entry: LibraryFile) => place.get(entry.id) ?? Number.POSITIVE_INFINITY;
  return entries
    .filter((entry) => !parents.has(entry.id))
    .sort((a, b) => rank(a) - rank(b) || (b.lastModified ?? 0) - (a.lastModified ?? 0));
}

export function extensionOf(name: string | undefined): string {
  const dot = (name ?? '').lastIndexOf('.');
  return dot > 0 ? name!.slice(dot + 1).toUpperCase() : '';
}

function matchesOrigin(origin: OriginFilter, folder: Folder): boolean {
  if (origin === 'all') return true;
  return (folderKind(folder) === 'server') === (origin === 'cloud');
}

function normalizedSearch(search: string): string {
  return search.trim().toLowerCase();
}

/** The folders the library page shows for a tab and view state. */
export function visibleFolders(
  folders: readonly Folder[],
  tab: LibraryTab,
  state: LibraryViewState,
): Folder[] {
  if (tab === 'recent' || tab === 'shared' || tab === 'sharedByMe') return [];
  const search = normalizedSearch(state.search);
  let shown: Folder[];
  if (search) {
    const subtree =
      state.currentFolderId === null
        ? new Set(folders.map((folder) => folder.id))
        : new Set(subtreeIds(state.currentFolderId, folders));
    shown = folders.filter(
      (folder) =>
        folder.id !== state.currentFolderId &&
        subtree.has(folder.id) &&
        folder.name.toLowerCase().includes(search),
    );
  } else {
    shown = folders.filter((folder) => folder.parentFolderId === state.currentFolderId);
  }
  return shown
    .filter((folder) => (tab === 'cloud' ? folderKind(folder) === 'server' : true))
    .filter((folder) => matchesOrigin(state.originFilter, folder))
    .sort(compareFolderNames);
}

/** Where a file sits in the folder tree of a tab; null is the root. */
export function placementOf(
  file: LibraryFile,
  foldersById: ReadonlyMap<string, Folder>,
  cloudMode: boolean,
): string | null {
  const folder = file.folderId ? foldersById.get(file.folderId) : undefined;
  if (folder && (!cloudMode || folderKind(folder) === 'server')) return folder.id;
  return null;
}

function modifiedTime(file: LibraryFile, tab: LibraryTab): number {
  return (tab === 'recent' ? file.createdAt : file.lastModified) ?? 0;
}

function compareFiles(tab: LibraryTab, sortMode: LibraryViewState['sortMode']) {
  return (a: LibraryFile, b: LibraryFile): number => {
    switch (sortMode) {
      case 'name-asc':
        return (a.name ?? '').localeCompare(b.name ?? '');
      case 'name-desc':
        return (b.name ?? '').localeCompare(a.name ?? '');
      case 'size-desc':
        return (b.size ?? 0) - (a.size ?? 0);
      case 'size-asc':
        return (a.size ?? 0) - (b.size ?? 0);
      case 'modified-asc':
        return modifiedTime(a, tab) - modifiedTime(b, tab);
      default:
        return modifiedTime(b, tab) - modifiedTime(a, tab);
    }
  };
}

function inTab(file: LibraryFile, tab: LibraryTab): boolean {
  switch (tab) {
    case 'shared':
      return fileOrigin(file) === 'shared-with-me';
    case 'sharedByMe':
      return fileOrigin(file) === 'cloud' && Boolean(file.remoteHasShareLinks || file.remoteHasUserShares);
    case 'cloud':
      return Boolean(file.remoteStorageId);
    default:
      return true;
  }
}

/** The files the library page lists for a tab and view state, in order. */
export function visibleFiles(
  files: readonly LibraryFile[],
  folders: readonly Folder[],
  tab: LibraryTab,
  state: LibraryViewState,
): LibraryFile[] {
  const foldersById = new Map(folders.map((folder) => [folder.id, folder]));
  const search = normalizedSearch(state.search);
  let shown = files.filter((file) => inTab(file, tab));
  if (tab === 'all' || tab === 'cloud') {
    const cloudMode = tab === 'cloud' || state.originFilter === 'cloud';
    const subtree =
      search && state.currentFolderId !== null ? new Set(subtreeIds(state.currentFolderId, folders)) : null;
    shown = shown.filter((file) => {
      if (fileOrigin(file) === 'local' && !(file.folderId && foldersById.has(file.folderId))) return false;
      const placed = placementOf(file, foldersById, cloudMode);
      if (search) return state.currentFolderId === null || (placed !== null && subtree!.has(placed));
      return placed === state.currentFolderId;
    });
  }
  const types = new Set(state.typeFilter);
  shown = shown.filter(
    (file) =>
      (!search || (file.name ?? '').toLowerCase().includes(search)) &&
      (state.originFilter === 'all' || (state.originFilter === 'local') === (fileOrigin(file) === 'local')) &&
      (types.size === 0 || types.has(extensionOf(file.name))),
  );
  const sorted = shown.sort(compareFiles(tab, state.sortMode));
  if (tab !== 'all' && tab !== 'recent') return sorted;
  return [...sorted.filter((file) => file.uploading), ...sorted.filter((file) => !file.uploading)];
}

export const ROOT_COUNT_KEY = '';

/** Files per folder; local files at the root count nowhere (they show under Recents). */
export function folderCounts(files: readonly LibraryFile[], folders: readonly Folder[]): Map<string, number> {
  const counts = new Map<string, number>([[ROOT_COUNT_KEY, 0]]);
  for (const folder of folders) counts.set(folder.id, 0);
  for (const file of files) {
    const folderId = file.folderId && counts.has(file.folderId) ? file.folderId : null;
    if (folderId === null && fileOrigin(file) === 'local') continue;
    const key = folderId ?? ROOT_COUNT_KEY;
    counts.set(key, (counts.get(key) ?? 0) + 1);
  }
  return counts;
}

/** The type filter's choices: the listed files' extensions and those already chosen. */
export function typeChoices(files: readonly LibraryFile[], chosen: readonly string[]): string[] {
  const choices = new Set(chosen);
  for (const file of files) {
    const extension = extensionOf(file.name);
    if (extension) choices.add(extension);
  }
  return [...choices].sort();
}
