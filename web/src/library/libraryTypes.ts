import type { TarnwellFileStub } from '../files/model/types';

/** A file of the library: a stored record, a workbench stub, or a server-only entry. */
export type LibraryFile = TarnwellFileStub & {
  remoteHasUserShares?: boolean;
  /** Set while the file is still being added from a drop or the upload button. */
  uploading?: boolean;
};

export type FileOrigin = 'local' | 'cloud' | 'shared-with-me';
export type LibraryTab = 'recent' | 'all' | 'cloud' | 'shared' | 'sharedByMe';
export type SortMode = 'modified-desc' | 'modified-asc' | 'name-asc' | 'name-desc' | 'size-desc' | 'size-asc';
export type OriginFilter = 'all' | 'local' | 'cloud';
export type ViewMode = 'grid' | 'list';

export interface LibraryViewState {
  currentFolderId: string | null;
  search: string;
  sortMode: SortMode;
  originFilter: OriginFilter;
  typeFilter: string[];
  selectedFileIds: ReadonlySet<string>;
}

export const LIBRARY_TABS: readonly LibraryTab[] = ['recent', 'all', 'cloud', 'shared', 'sharedByMe'];

export function initialViewState(): LibraryViewState {
  return {
    currentFolderId: null,
    search: '',
    sortMode: 'modified-desc',
    originFilter: 'all',
    typeFilter: [],
    selectedFileIds: new Set(),
  };
}

export function isServerOnlyId(id: string): boolean {
  return id.startsWith('server-') || id.startsWith('shared-');
}

export function fileOrigin(file: LibraryFile): FileOrigin {
  if (file.remoteSharedViaLink === true || file.remoteOwnedByCurrentUser === false) return 'shared-with-me';
  return file.remoteStorageId ? 'cloud' : 'local';
}
