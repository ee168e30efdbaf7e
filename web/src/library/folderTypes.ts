export type FolderKind = 'server' | 'virtual' | 'local';

/** A library folder: kept on the server, only in this browser, or a mounted disk directory. */
export interface Folder {
  id: string;
  /** Absent on old cached records; such a folder is a server folder. */
  kind?: FolderKind;
  name: string;
  parentFolderId: string | null;
  color?: string;
  icon?: string;
  directory?: string;
  createdAt: number;
  updatedAt: number;
}

export function folderKind(folder: Pick<Folder, 'kind'>): FolderKind {
  return folder.kind ?? 'server';
}

export interface FolderNode {
  folder: Folder;
  children: FolderNode[];
}
