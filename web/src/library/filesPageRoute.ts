import type { LibraryTab } from './libraryTypes';

const TAB_QUERY: readonly LibraryTab[] = ['recent', 'cloud', 'shared', 'sharedByMe'];

export interface FilesRoute {
  folderId: string | null;
  tab: LibraryTab;
}

/** "/files" is the root, "/files/{folderId}" a folder; the tab rides in "view". */
export function readFilesRoute(pathname: string, search: string): FilesRoute {
  const match = /^\/files\/([^/]+)\/?$/.exec(pathname);
  let folderId: string | null = null;
  if (match) {
    try {
      folderId = decodeURIComponent(match[1]!);
    } catch {
      folderId = null;
    }
  }
  const view = new URLSearchParams(search).get('view');
  const tab = TAB_QUERY.find((candidate) => candidate === view) ?? 'all';
  return { folderId, tab };
}

export function filesRoutePath({ folderId, tab }: FilesRoute): string {
  const path = folderId === null ? '/files' : `/files/${encodeURIComponent(folderId)}`;
  return tab === 'all' ? path : `${path}?view=${tab}`;
}

export const VIEW_MODE_KEY = 'tarnwell.filesPageViewMode';
