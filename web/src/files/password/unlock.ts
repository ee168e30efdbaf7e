import { translate } from '../../i18n/translate';
import type { FileContextValue } from '../model/FileContextProvider';
import { computePageMetadata } from '../model/enginesAdapter';
import { createVersionedOutputs } from '../model/stubs';
import { requestPasswordRemoval } from './removePassword';

/** Unlocks one workbench file through the server; its unprotected version takes its place. */
export async function unlockFile(context: FileContextValue, id: string, password: string): Promise<string> {
  const file = context.files.get(id);
  const stub = context.store.getState().files.byId[id];
  if (!file || !stub)
    throw new Error(translate('removePassword.missing', 'The selected file is no longer available.'));
  const unlocked = await requestPasswordRemoval(file, password);
  const { files, stubs } = await createVersionedOutputs(
    [unlocked],
    stub,
    'removePassword',
    computePageMetadata,
  );
  await context.actions.consumeFiles([id], files, stubs, { silent: true });
  return stub.name ?? unlocked.name;
}
