import { translate } from '../i18n/translate';
import { folderKind, type Folder } from './folderTypes';
import type { LibraryFile } from './libraryTypes';

export interface MoveDeps {
  /** Sets the folder of device files in the store and the workbench. */
  setLocalFolder: (ids: string[], folderId: string | null) => Promise<void>;
  /** Stores one file's chain on the server; returns its server id. */
  upload: (file: LibraryFile) => Promise<string>;
  moveOnServer: (
    serverIds: string[],
    folderId: string | null,
  ) => Promise<{ movedFileIds: string[]; skippedFileIds: string[] }>;
  /** Writes a directory file; the desktop seam of this build has none, so it fails. */
  writeToDirectory: (file: LibraryFile, directory: string) => Promise<void>;
  removeFromLibrary: (ids: string[]) => Promise<void>;
}

export interface MoveOutcome {
  /** Things the user should read; the move itself went ahead. */
  notices: string[];
  /** Per-file upload failures, "name: message" each. */
  uploadErrors: string[];
}

const hasServerCopy = (file: LibraryFile) => Boolean(file.remoteStorageId);

/** Moves files into a folder (or the root) according to where that folder lives. */
export async function moveFilesTo(
  files: readonly LibraryFile[],
  target: Folder | null,
  deps: MoveDeps,
  options: { upload?: boolean } = {},
): Promise<MoveOutcome> {
  const device = files.filter((file) => !hasServerCopy(file));
  const server = files.filter(hasServerCopy);
  const notices: string[] = [];
  const uploadErrors: string[] = [];
  const kind = target ? folderKind(target) : null;

  if (kind === 'local') {
    const written: string[] = [];
    let failed = 0;
    for (const file of device) {
      try {
        await deps.writeToDirectory(file, target!.directory ?? '');
        written.push(file.id);
      } catch {
        failed += 1;
      }
    }
    if (written.length > 0) await deps.removeFromLibrary(written);
    if (failed > 0)
      notices.push(
        translate('filesPage.move.writeFailed', '{{count}} file(s) could not be written into the folder.', {
          count: failed,
        }),
      );
    if (server.length > 0)
      notices.push(
        translate(
          'filesPage.move.serverStayed',
          '{{count}} server file(s) stayed in your files. They live on the server, not on this disk.',
          { count: server.length },
        ),
      );
    return { notices, uploadErrors };
  }

  if (kind === 'virtual') {
    if (device.length > 0)
      await deps.setLocalFolder(
        device.map((file) => file.id),
        target!.id,
      );
    if (server.length > 0)
      notices.push(
        translate(
          'filesPage.move.serverLeft',
          "{{count}} server file(s) were left in place. Server files can't live in browser-only folders.",
          { count: server.length },
        ),
      );
    return { notices, uploadErrors };
  }

  if (kind === null && !options.upload) {
    if (device.length > 0)
      await deps.setLocalFolder(
        device.map((file) => file.id),
        null,
      );
    if (server.length === 0) return { notices, uploadErrors };
  }

  const targetId = target?.id ?? null;
  const serverIds = new Map<string, string[]>();
  const remember = (serverId: string, fileId: string) =>
    serverIds.set(serverId, [...(serverIds.get(serverId) ?? []), fileId]);
  for (const file of server) remember(file.remoteStorageId!, file.id);
  if (kind === 'server' || options.upload) {
    for (const file of device) {
      try {
        remember(await deps.upload(file), file.id);
      } catch (error) {
        uploadErrors.push(
          `${file.name ?? file.id}: ${error instanceof Error ? error.message : String(error)}`,
        );
      }
    }
  }
  if (serverIds.size === 0) return { notices, uploadErrors };
  let result: { movedFileIds: string[]; skippedFileIds: string[] };
  try {
    result = await deps.moveOnServer([...serverIds.keys()], targetId);
  } catch (error) {
    throw new Error(
      translate('filesPage.move.serverFailed', 'Could not move files: {{message}}', {
        message: error instanceof Error ? error.message : String(error),
      }),
    );
  }
  const skipped = new Set(result.skippedFileIds.map(String));
  if (skipped.size > 0)
    notices.push(
      translate(
        'filesPage.move.skipped',
        "{{count}} file(s) couldn't be moved on the server (no permission or already deleted).",
        { count: skipped.size },
      ),
    );
  const moved = [...serverIds].filter(([serverId]) => !skipped.has(serverId)).flatMap(([, ids]) => ids);
  const movedLocal = moved.filter((id) => !id.startsWith('server-') && !id.startsWith('shared-'));
  if (movedLocal.length > 0) await deps.setLocalFolder(movedLocal, targetId);
  return { notices, uploadErrors };
}
