import { translate } from '../i18n/translate';
import { statusOf } from './serverStorage/serverErrors';
import { isServerOnlyId, type LibraryFile } from './libraryTypes';

export type DeleteScope = 'device' | 'cloud' | 'everywhere';

/** What deleting a set of files asks first. */
export type DeletePrompt =
  | { kind: 'none' }
  | { kind: 'choose'; defaultScope: 'everywhere' }
  | { kind: 'confirm'; where: 'device' | 'cloud'; scope: DeleteScope };

export function hasOwnedServerCopy(file: LibraryFile): boolean {
  return (
    Boolean(file.remoteStorageId) && file.remoteOwnedByCurrentUser !== false && !file.remoteSharedViaLink
  );
}

export function hasDeviceCopy(file: LibraryFile): boolean {
  return !isServerOnlyId(file.id);
}

export function deletePrompt(files: readonly LibraryFile[], forceConfirm = false): DeletePrompt {
  const owned = files.some(hasOwnedServerCopy);
  if (!owned) return forceConfirm ? { kind: 'confirm', where: 'device', scope: 'device' } : { kind: 'none' };
  if (files.some(hasDeviceCopy)) return { kind: 'choose', defaultScope: 'everywhere' };
  return { kind: 'confirm', where: 'cloud', scope: 'everywhere' };
}

export interface DeleteDeps {
  deleteServerCopy: (remoteId: string) => Promise<void>;
  removeFromDevice: (ids: string[]) => Promise<void>;
  clearServerFields: (ids: string[]) => Promise<void>;
}

/**
 * Deletes in the chosen scope. A server copy already gone counts as deleted;
 * the device part runs even when some cloud deletes failed, which are then
 * reported together.
 */
export async function executeDelete(
  files: readonly LibraryFile[],
  scope: DeleteScope,
  deps: DeleteDeps,
): Promise<void> {
  let cloudFailures = 0;
  if (scope !== 'device') {
    for (const file of files.filter(hasOwnedServerCopy)) {
      try {
        await deps.deleteServerCopy(file.remoteStorageId!);
      } catch (error) {
        if (statusOf(error) !== 404) cloudFailures += 1;
      }
    }
  }
  const deviceIds = files.filter(hasDeviceCopy).map((file) => file.id);
  if (scope === 'cloud') {
    const cleared = files
      .filter((file) => hasDeviceCopy(file) && hasOwnedServerCopy(file))
      .map((file) => file.id);
    if (cleared.length > 0) await deps.clearServerFields(cleared);
  } else if (deviceIds.length > 0) {
    await deps.removeFromDevice(deviceIds);
  }
  if (cloudFailures > 0) {
    throw new Error(
      translate('fileSidebar.delete.cloudFailed', "Couldn't delete {{count}} file(s) from the cloud.", {
        count: cloudFailures,
      }),
    );
  }
}
