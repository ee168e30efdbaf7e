import type { AxiosRequestConfig } from 'axios';

import { apiClient } from '../../server/apiClient';

/** A request whose failure the caller reports itself: no error toast, no sign-in redirect. */
export const QUIET: AxiosRequestConfig = { suppressErrorToast: true, skipAuthRedirect: true };

/** Every value placed in a path is one segment, whatever characters it holds. */
export function segment(value: string | number): string {
  return encodeURIComponent(String(value));
}

export interface ShareLink {
  token: string;
  accessRole?: string;
  createdAt?: string;
}

export interface SharedUser {
  username: string;
  accessRole?: string;
}

export interface ServerFileEntry {
  id: number | string;
  fileName?: string;
  contentType?: string;
  sizeBytes?: number;
  owner?: string;
  ownedByCurrentUser?: boolean;
  accessRole?: string;
  shareLinks?: ShareLink[];
  sharedUsers?: SharedUser[];
  sharedWithUsers?: string[];
  filePurpose?: string;
  folderId?: string | null;
  createdAt?: string;
  updatedAt?: string;
}

export interface AccessedShareLink {
  shareToken: string;
  fileId?: number | string;
  fileName?: string;
  owner?: string;
  lastAccessedAt?: string;
  createdAt?: string;
}

export interface LinkAccess {
  username?: string;
  accessType?: string;
  accessedAt?: string;
}

export interface ServerFolderRecord {
  id: string;
  name: string;
  parentFolderId?: string | null;
  color?: string | null;
  icon?: string | null;
  createdAt?: string | number;
  updatedAt?: string | number;
}

export interface FolderPatch {
  name?: string;
  reparent?: true;
  parentFolderId?: string | null;
  color?: string;
  icon?: string;
}

export interface DownloadedFile {
  blob: Blob;
  contentType: string;
  contentDisposition: string | null;
}

const FILES = '/api/v1/storage/files';
const FOLDERS = '/api/v1/storage/folders';

function asList<T>(data: unknown, what: string): T[] {
  if (!Array.isArray(data)) throw new Error(`Unexpected reply for ${what}`);
  return data as T[];
}

async function download(path: string): Promise<DownloadedFile> {
  const reply = await apiClient.get<Blob>(path, { ...QUIET, responseType: 'blob' });
  const header = (name: string) => {
    const value: unknown = reply.headers[name];
    return typeof value === 'string' ? value : null;
  };
  return {
    blob: reply.data,
    contentType: header('content-type') ?? reply.data.type ?? '',
    contentDisposition: header('content-disposition'),
  };
}

/** The storage, sharing and folder endpoints of the processing server. */
export const storageClient = {
  async listFiles(): Promise<ServerFileEntry[]> {
    return asList((await apiClient.get(FILES, QUIET)).data, 'the stored files');
  },
  async storeFile(form: FormData): Promise<{ id?: number | string; updatedAt?: string | number }> {
    return ((await apiClient.post(FILES, form)).data ?? {}) as { id?: number | string };
  },
  async updateFile(id: string, form: FormData): Promise<{ updatedAt?: string | number }> {
    return ((await apiClient.put(`${FILES}/${segment(id)}`, form)).data ?? {}) as {
      updatedAt?: string | number;
    };
  },
  async deleteFile(id: string): Promise<void> {
    await apiClient.delete(`${FILES}/${segment(id)}`);
  },
  downloadFile(id: string): Promise<DownloadedFile> {
    return download(`${FILES}/${segment(id)}/download`);
  },
  openShareLink(token: string): Promise<DownloadedFile> {
    return download(`/api/v1/storage/share-links/${segment(token)}`);
  },
  async accessedShareLinks(): Promise<AccessedShareLink[]> {
    return asList(
      (await apiClient.get('/api/v1/storage/share-links/accessed', QUIET)).data,
      'accessed links',
    );
  },
  async fileDetails(
    id: string,
  ): Promise<Pick<ServerFileEntry, 'shareLinks' | 'sharedUsers' | 'sharedWithUsers'>> {
    return ((await apiClient.get(`${FILES}/${segment(id)}`)).data ?? {}) as ServerFileEntry;
  },
  async createShareLink(id: string, accessRole: string): Promise<{ token: string }> {
    const data = (await apiClient.post(`${FILES}/${segment(id)}/shares/links`, { accessRole })).data as {
      token?: unknown;
    };
    if (typeof data?.token !== 'string') throw new Error('Missing share token in response.');
    return { token: data.token };
  },
  async removeShareLink(id: string, token: string): Promise<void> {
    await apiClient.delete(`${FILES}/${segment(id)}/shares/links/${segment(token)}`);
  },
  async linkAccesses(id: string, token: string): Promise<LinkAccess[]> {
    const path = `${FILES}/${segment(id)}/shares/links/${segment(token)}/accesses`;
    return asList((await apiClient.get(path)).data, 'link activity');
  },
  async shareWithUser(id: string, username: string, accessRole: string): Promise<void> {
    await apiClient.post(`${FILES}/${segment(id)}/shares/users`, { username, accessRole });
  },
  async unshareUser(id: string, username: string): Promise<void> {
    await apiClient.delete(`${FILES}/${segment(id)}/shares/users/${segment(username)}`);
  },
  async listFolders(): Promise<ServerFolderRecord[]> {
    return asList((await apiClient.get(FOLDERS, QUIET)).data, 'the folders');
  },
  async createFolder(folder: {
    id: string;
    name: string;
    parentFolderId: string | null;
    color?: string;
    icon?: string;
  }): Promise<ServerFolderRecord> {
    return (await apiClient.post(FOLDERS, folder, QUIET)).data as ServerFolderRecord;
  },
  async patchFolder(id: string, patch: FolderPatch): Promise<ServerFolderRecord> {
    return (await apiClient.patch(`${FOLDERS}/${segment(id)}`, patch, QUIET)).data as ServerFolderRecord;
  },
  async deleteFolder(id: string): Promise<string[]> {
    const data = (await apiClient.delete(`${FOLDERS}/${segment(id)}`, QUIET)).data as {
      removedFolderIds?: unknown;
    };
    return Array.isArray(data?.removedFolderIds) ? (data.removedFolderIds as string[]) : [id];
  },
  async moveFile(id: string, folderId: string | null): Promise<void> {
    await apiClient.patch(`${FILES}/${segment(id)}/folder`, { folderId });
  },
  async moveFiles(
    fileIds: string[],
    folderId: string | null,
  ): Promise<{ movedFileIds: string[]; skippedFileIds: string[] }> {
    const data = (await apiClient.patch(`${FILES}/folder`, { folderId, fileIds })).data as {
      movedFileIds?: unknown;
      skippedFileIds?: unknown;
    };
    const ids = (value: unknown) => (Array.isArray(value) ? value.map(String) : []);
    return { movedFileIds: ids(data?.movedFileIds), skippedFileIds: ids(data?.skippedFileIds) };
  },
};

export type StorageClient = typeof storageClient;
