import { assertServerFolderId } from '../folderRules';
import type { Folder } from '../folderTypes';
import { serverMessage, statusOf } from './serverErrors';
import type { ServerFolderRecord, StorageClient } from './storageClient';

function timestamp(record: ServerFolderRecord, field: 'createdAt' | 'updatedAt', now: number): number {
  const value = record[field];
  if (value === undefined || value === null || value === '') {
    console.warn(`[folderSyncService] missing ${field} from server response; defaulting to now`);
    return now;
  }
  const ms = typeof value === 'number' ? value : Date.parse(value);
  if (!Number.isFinite(ms)) throw new Error(`Invalid ${field} timestamp from server: ${String(value)}`);
  return ms;
}

/** A server folder record as a library folder; a record that breaks the rules fails. */
export function toServerFolder(record: ServerFolderRecord, now = Date.now()): Folder {
  const parent = record.parentFolderId ?? null;
  return {
    id: assertServerFolderId(record.id),
    kind: 'server',
    name: String(record.name ?? ''),
    parentFolderId: parent === null ? null : assertServerFolderId(parent),
    ...(record.color ? { color: record.color } : {}),
    ...(record.icon ? { icon: record.icon } : {}),
    createdAt: timestamp(record, 'createdAt', now),
    updatedAt: timestamp(record, 'updatedAt', now),
  };
}

export type FolderPullResult =
  | { kind: 'ok'; folders: Folder[] }
  /** The server offers no folder storage (404). */
  | { kind: 'unavailable' }
  | { kind: 'failed'; status: number | undefined; message: string };

export function folderSyncMessage(error: unknown): string {
  return serverMessage(error, 'Folder operation failed');
}

/** Pulls the server folders; pulls asked for while one runs share its answer. */
export function createFolderPuller(client: Pick<StorageClient, 'listFolders'>) {
  let running: Promise<FolderPullResult> | null = null;
  const pull = async (): Promise<FolderPullResult> => {
    try {
      const records = await client.listFolders();
      const now = Date.now();
      return { kind: 'ok', folders: records.map((record) => toServerFolder(record, now)) };
    } catch (error) {
      const status = statusOf(error);
      if (status === 404) return { kind: 'unavailable' };
      return { kind: 'failed', status, message: folderSyncMessage(error) };
    }
  };
  return (): Promise<FolderPullResult> => {
    running ??= pull().finally(() => {
      running = null;
    });
    return running;
  };
}

/** The library's words for a failed refresh. */
export function refreshErrorText(status: number | undefined): { key: string; english: string } {
  if (status === undefined)
    return { key: 'filesPage.errors.unreachable', english: 'Could not reach the server.' };
  if (status >= 500)
    return { key: 'filesPage.errors.syncServer', english: 'Server error during folder sync.' };
  return { key: 'filesPage.errors.syncFailed', english: 'Folder sync failed.' };
}
