import type { AddFilesOptions, AddStubsOptions } from '../../files/model/fileActions';
import { createNewStub } from '../../files/model/stubs';
import { toTarnwellFile } from '../../files/model/tarnwellFile';
import type { TarnwellFile, TarnwellFileStub } from '../../files/model/types';
import { translate } from '../../i18n/translate';
import type { LibraryFile } from '../libraryTypes';
import { readContentDispositionFilename } from '../../lib/contentDisposition';
import { showToast } from '../../ui/toasts/toastStore';
import { readHistoryBundle, type ReadVersion } from './historyBundle';
import { statusOf } from './serverErrors';
import { storageClient, type DownloadedFile } from './storageClient';

export const OPEN_FAILURE_TOAST_MS = 5_000;

export interface OpenDeps {
  addFiles: (files: File[], options: AddFilesOptions) => Promise<TarnwellFile[]>;
  addStubs: (stubs: TarnwellFileStub[], options: AddStubsOptions) => Promise<TarnwellFileStub[]>;
  /** Stores linked versions in one go: all of them or, when interrupted, none. */
  storeTogether: (files: TarnwellFile[], stubs: TarnwellFileStub[]) => Promise<void>;
  /** Writes fields to the stored record (and the workbench stub when it is there). */
  update: (id: string, fields: Partial<LibraryFile>) => Promise<void>;
  client?: Pick<typeof storageClient, 'downloadFile' | 'openShareLink'>;
}

interface Failure {
  name: string;
  status?: number;
}

export function remoteFieldsOf(entry: LibraryFile): Partial<LibraryFile> {
  return {
    remoteStorageId: entry.remoteStorageId,
    remoteStorageUpdatedAt: entry.remoteStorageUpdatedAt ?? Date.now(),
    remoteOwnerUsername: entry.remoteOwnerUsername,
    remoteOwnedByCurrentUser: entry.remoteOwnedByCurrentUser,
    remoteAccessRole: entry.remoteAccessRole,
    remoteSharedViaLink: entry.remoteSharedViaLink ?? false,
    remoteHasShareLinks: entry.remoteHasShareLinks,
    ...(entry.remoteShareToken ? { remoteShareToken: entry.remoteShareToken } : {}),
    ...(entry.folderId ? { folderId: entry.folderId } : {}),
  };
}

export async function downloadEntry(
  entry: LibraryFile,
  client: Pick<typeof storageClient, 'downloadFile' | 'openShareLink'> = storageClient,
): Promise<{ reply: DownloadedFile; name: string }> {
  const reply =
    entry.remoteSharedViaLink && entry.remoteShareToken
      ? await client.openShareLink(entry.remoteShareToken)
      : await client.downloadFile(entry.remoteStorageId ?? entry.id.replace(/^server-/, ''));
  const name = readContentDispositionFilename(reply.contentDisposition) ?? entry.name ?? 'file';
  return { reply, name };
}

function looksLikeZip(reply: DownloadedFile, name: string): boolean {
  return reply.contentType.toLowerCase().includes('zip') || name.toLowerCase().endsWith('.zip');
}

/** The files of a server entry: each chain's newest version for a bundle, else the file itself. */
export async function loadEntryFiles(entry: LibraryFile, client = storageClient): Promise<File[]> {
  const { reply, name } = await downloadEntry(entry, client);
  if (looksLikeZip(reply, name)) {
    const bundle = await readHistoryBundle(reply.blob);
    if (bundle) return bundle.chains.map((chain) => chain[chain.length - 1]!.file);
  }
  return [new File([reply.blob], name, { type: reply.contentType || reply.blob.type })];
}

export function reportOpenFailures(failures: readonly Failure[]): void {
  if (failures.length === 0) return;
  const first = failures[0]!;
  let body: string;
  if (failures.length > 1) {
    body = translate('serverOpen.several', 'Couldn\'t open {{count}} files including "{{name}}"', {
      count: failures.length,
      name: first.name,
    });
  } else if (first.status !== undefined) {
    body = translate('serverOpen.oneWithStatus', 'Couldn\'t open "{{name}}" (HTTP {{status}}).', {
      name: first.name,
      status: first.status,
    });
  } else {
    body = translate('serverOpen.one', 'Couldn\'t open "{{name}}"', { name: first.name });
  }
  showToast({
    alertType: 'error',
    title: translate('serverOpen.title', "Some files couldn't be opened"),
    body,
    durationMs: OPEN_FAILURE_TOAST_MS,
  });
}

/**
 * The records of one bundled chain, linked before anything is stored: ids are
 * given up front so that every version can name its root and parent.
 */
export function linkedChain(
  chain: readonly ReadVersion[],
  fields: Partial<LibraryFile>,
  now: number = Date.now(),
): { files: TarnwellFile[]; stubs: TarnwellFileStub[] } {
  const files = chain.map((version) => toTarnwellFile(version.file));
  const idOf = new Map(chain.map((version, index) => [version.entry.logicalId, files[index]!.fileId]));
  const rootId = files[0]!.fileId;
  const stubs = chain.map(({ entry: version }, index) => {
    const parent = version.parentLogicalId ? idOf.get(version.parentLogicalId) : undefined;
    const stub: TarnwellFileStub = {
      ...createNewStub(files[index]!, files[index]!.fileId),
      createdAt: now,
      versionNumber: version.versionNumber ?? 1,
      originalFileId: rootId,
      toolHistory: version.toolHistory ?? [],
      isLeaf: index === chain.length - 1 ? true : version.isLeaf === true,
      ...fields,
    };
    if (parent) stub.parentFileId = parent;
    return stub;
  });
  return { files, stubs };
}

/**
 * Imports server entries into the store and the workbench. A history bundle
 * brings every version back, linked as it was; the newest of each chain opens.
 * Returns the ids that were opened.
 */
export async function importServerEntries(
  entries: readonly LibraryFile[],
  deps: OpenDeps,
): Promise<string[]> {
  const opened: string[] = [];
  const failures: Failure[] = [];
  for (const entry of entries) {
    try {
      const { reply, name } = await downloadEntry(entry, deps.client);
      const fields = remoteFieldsOf(entry);
      const bundle = looksLikeZip(reply, name) ? await readHistoryBundle(reply.blob) : null;
      if (!bundle) {
        const file = new File([reply.blob], name, { type: reply.contentType || reply.blob.type });
        const [added] = await deps.addFiles([file], {
          allowDuplicates: true,
          autoUnzip: false,
          skipAutoUnzip: true,
          selectFiles: true,
        });
        if (!added) throw new Error('The file was not added.');
        await deps.update(added.fileId, fields);
        opened.push(added.fileId);
        continue;
      }
      for (const chain of bundle.chains) {
        const { files, stubs } = linkedChain(chain, fields);
        await deps.storeTogether(files, stubs);
        const newest = stubs[stubs.length - 1]!;
        await deps.addStubs([newest], { selectFiles: true });
        opened.push(newest.id);
      }
    } catch (error) {
      console.error('[serverOpen] could not open', entry.name, error);
      failures.push({ name: entry.name ?? entry.id, status: statusOf(error) });
    }
  }
  reportOpenFailures(failures);
  return opened;
}
