import { createQuickKey } from '../../files/model/fileId';
import type { TarnwellFileStub } from '../../files/model/types';
import { isUuid } from '../folderRules';
import { folderKind, type Folder } from '../folderTypes';
import type { LibraryFile } from '../libraryTypes';
import type { AccessedShareLink, ServerFileEntry } from './storageClient';

const ZIPPED_EXTENSIONS = [
  'pdf',
  'doc',
  'docx',
  'ppt',
  'pptx',
  'xls',
  'xlsx',
  'png',
  'jpg',
  'jpeg',
  'tif',
  'tiff',
  'txt',
  'csv',
  'rtf',
  'html',
  'epub',
];

/** The name a server file is shown under: the stored document's, not its wrapper's. */
export function serverDisplayName(fileName: string | undefined): string {
  let name = fileName ?? '';
  if (name.toLowerCase().endsWith('-history.zip')) name = name.slice(0, -'-history.zip'.length);
  else {
    const match = /\.([a-z0-9]+)\.zip$/i.exec(name);
    if (match && ZIPPED_EXTENSIONS.includes(match[1]!.toLowerCase())) name = name.slice(0, -'.zip'.length);
  }
  return name || 'server-file';
}

export const CLEARED_REMOTE_FIELDS: Partial<LibraryFile> = {
  remoteStorageId: undefined,
  remoteStorageUpdatedAt: undefined,
  remoteOwnerUsername: undefined,
  remoteOwnedByCurrentUser: undefined,
  remoteAccessRole: undefined,
  remoteSharedViaLink: false,
  remoteHasShareLinks: undefined,
  remoteHasUserShares: undefined,
};

function isoTime(value: string | undefined): number | undefined {
  if (!value) return undefined;
  const ms = Date.parse(value);
  return Number.isFinite(ms) ? ms : undefined;
}

function serverFields(entry: ServerFileEntry, now: number): Partial<LibraryFile> {
  const users = entry.sharedUsers ?? entry.sharedWithUsers ?? [];
  return {
    remoteStorageId: String(entry.id),
    remoteOwnerUsername: entry.owner,
    remoteOwnedByCurrentUser: entry.ownedByCurrentUser !== false,
    remoteAccessRole: entry.accessRole,
    remoteHasShareLinks: (entry.shareLinks?.length ?? 0) > 0,
    remoteHasUserShares: users.length > 0,
    remoteStorageUpdatedAt: isoTime(entry.updatedAt) ?? isoTime(entry.createdAt) ?? now,
  };
}

function serverFolderOf(entry: ServerFileEntry): string | null {
  if (entry.folderId === undefined || entry.folderId === null) return null;
  if (!isUuid(entry.folderId)) {
    console.warn('[fileSyncService] dropping invalid server folderId', entry.folderId);
    return null;
  }
  return entry.folderId;
}

function differs(file: LibraryFile, fields: Partial<LibraryFile>): boolean {
  const current = file as unknown as Record<string, unknown>;
  return Object.entries(fields).some(
    ([key, value]) => current[key] !== value && !(value === false && current[key] === undefined),
  );
}

const isLibraryEntry = (entry: ServerFileEntry) =>
  entry.filePurpose === undefined || entry.filePurpose === 'generic';

export interface MergeResult {
  files: LibraryFile[];
  /** Stored files whose server fields changed, with the new fields, to write back. */
  changed: Array<{ id: string; fields: Partial<LibraryFile> }>;
}

/**
 * Joins the server's list with the stored one; the server list wins on server fields.
 * A list older than the stored one (`keepUnlisted`) may miss copies stored since, so
 * the stored files it does not name keep their server fields. So do the stored files
 * just linked to a new copy (`links`, which the store may not hold yet): a list asked
 * before the server had the copy does not name it.
 */
export function mergeServerFiles(
  stored: readonly LibraryFile[],
  server: readonly ServerFileEntry[],
  foldersById: ReadonlyMap<string, Folder>,
  now = Date.now(),
  keepUnlisted = false,
  links: ReadonlyMap<string, Partial<LibraryFile>> = new Map(),
): MergeResult {
  const byServerId = new Map(server.map((entry) => [String(entry.id), entry]));
  const changed: MergeResult['changed'] = [];
  const storedRemoteIds = new Set<string>();
  const files = stored.map((read) => {
    const link = links.get(read.id);
    const file = link ? { ...read, ...link } : read;
    if (!file.remoteStorageId) return file;
    storedRemoteIds.add(file.remoteStorageId);
    const entry = byServerId.get(file.remoteStorageId);
    let fields: Partial<LibraryFile>;
    if (!entry && (keepUnlisted || link)) return file;
    if (!entry) {
      if (file.remoteSharedViaLink) {
        if (file.remoteOwnedByCurrentUser === false) return file;
        fields = { remoteOwnedByCurrentUser: false };
      } else fields = CLEARED_REMOTE_FIELDS;
    } else if (!isLibraryEntry(entry)) {
      fields = CLEARED_REMOTE_FIELDS;
    } else {
      fields = serverFields(entry, now);
      const own = file.folderId ? foldersById.get(file.folderId) : undefined;
      if (!own || folderKind(own) === 'server') fields.folderId = serverFolderOf(entry);
    }
    if (differs(file, fields)) changed.push({ id: file.id, fields });
    return { ...file, ...fields };
  });
  for (const entry of server) {
    if (!isLibraryEntry(entry) || storedRemoteIds.has(String(entry.id))) continue;
    const name = serverDisplayName(entry.fileName);
    const size = entry.sizeBytes ?? 0;
    const lastModified = isoTime(entry.updatedAt) ?? isoTime(entry.createdAt) ?? now;
    const id = `server-${entry.id}`;
    files.push({
      id,
      name,
      type: entry.contentType || 'application/octet-stream',
      size,
      lastModified,
      createdAt: isoTime(entry.createdAt) ?? lastModified,
      isLeaf: true,
      versionNumber: 1,
      originalFileId: id,
      toolHistory: [],
      quickKey: createQuickKey({ name, size, lastModified }),
      folderId: serverFolderOf(entry),
      ...serverFields(entry, now),
    });
  }
  return { files, changed };
}

/** Adds the links the user opened; drops link copies whose link is gone (not when the list is older than the store's). */
export function mergeAccessedLinks(
  files: readonly LibraryFile[],
  links: readonly AccessedShareLink[],
  now = Date.now(),
  keepUnlisted = false,
): MergeResult {
  const tokens = new Set(links.map((link) => link.shareToken));
  const changed: MergeResult['changed'] = [];
  const present = new Set<string>();
  const merged = files.map((file) => {
    if (!file.remoteSharedViaLink || !file.remoteShareToken) return file;
    present.add(file.remoteShareToken);
    if (tokens.has(file.remoteShareToken) || keepUnlisted) return file;
    if (!file.id.startsWith('shared-')) changed.push({ id: file.id, fields: CLEARED_REMOTE_FIELDS });
    return { ...file, ...CLEARED_REMOTE_FIELDS };
  });
  const kept = merged.filter((file) => !(file.id.startsWith('shared-') && !file.remoteSharedViaLink));
  for (const link of links) {
    if (present.has(link.shareToken)) continue;
    const time = isoTime(link.lastAccessedAt) ?? isoTime(link.createdAt) ?? now;
    const name = link.fileName || 'shared-file';
    const entry: TarnwellFileStub & LibraryFile = {
      id: `shared-${link.shareToken}`,
      name,
      size: 0,
      type: 'application/octet-stream',
      lastModified: time,
      createdAt: time,
      isLeaf: true,
      versionNumber: 1,
      originalFileId: `shared-${link.shareToken}`,
      toolHistory: [],
      quickKey: createQuickKey({ name, size: 0, lastModified: time }),
      remoteOwnedByCurrentUser: false,
      remoteSharedViaLink: true,
      remoteShareToken: link.shareToken,
      remoteOwnerUsername: link.owner,
      ...(link.fileId !== undefined ? { remoteStorageId: String(link.fileId) } : {}),
    };
    kept.push(entry);
  }
  return { files: kept, changed };
}
