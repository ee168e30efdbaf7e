import { lazy, Suspense, useCallback, useMemo, useState, type ReactNode } from 'react';

import { useIndexedDB } from '../../files/store/IndexedDBProvider';
import { translate } from '../../i18n/translate';
import type { LibraryFile } from '../libraryTypes';
import { storedLeavesSourceFor } from '../storedLeavesSource';
import { useFileOps } from '../useFileOps';
import { useAppConfig } from '../../server/AppConfigProvider';
import { showToast } from '../../ui/toasts/toastStore';
import { ServerStorageActionsContext, type ServerStorageActions } from './ServerStorageActions';
import { storeChains, storeFailureText } from './storeChains';

// Loads when a file is first shared: the frame starts without the sharing dialogs.
const ShareDialogs = lazy(() =>
  import('./ShareDialogs').then((module) => ({ default: module.ShareDialogs })),
);

export const UPLOADED_TOAST_MS = 3_000;

/** Storing to the server and sharing, for every place that lists files. */
export function ServerStorageProvider({ children }: { children: ReactNode }) {
  const { config } = useAppConfig();
  const { storage, bumpRevision, loadLeafMetadata } = useIndexedDB();
  const ops = useFileOps();
  const [sharing, setSharing] = useState<LibraryFile | null>(null);

  const storeFiles = useCallback(
    async (files: LibraryFile[], forSharing = false) => {
      const id = await storeChains(files, {
        readChain: (chainId) => storage.getHistoryChainStubs(chainId),
        readBytes: ops.readBytes,
        update: ops.updateEverywhere,
        link: (ids, fields) => storedLeavesSourceFor(loadLeafMetadata).link(ids, fields),
        forSharing,
      });
      bumpRevision();
      return id;
    },
    [storage, ops, bumpRevision, loadLeafMetadata],
  );

  const actions = useMemo<ServerStorageActions>(
    () => ({
      storageEnabled: config?.storageEnabled === true,
      storeFiles: (files) => storeFiles(files),
      storeForSharing: (file) => storeFiles([file], true),
      uploadFiles: async (files) => {
        try {
          for (const file of files) await storeFiles([file]);
          showToast({
            alertType: 'success',
            title: translate('serverStorage.uploaded', 'Uploaded to server'),
            durationMs: UPLOADED_TOAST_MS,
          });
        } catch (error) {
          console.error('[serverStorage] upload failed', error);
          showToast({ alertType: 'error', title: storeFailureText(error) });
        }
      },
      openSharing: (file) => setSharing(file),
    }),
    [config?.storageEnabled, storeFiles],
  );

  return (
    <ServerStorageActionsContext.Provider value={actions}>
      {children}
      {sharing && (
        <Suspense fallback={null}>
          <ShareDialogs
            file={sharing}
            storeFiles={(files) => storeFiles(files)}
            onClose={() => setSharing(null)}
          />
        </Suspense>
      )}
    </ServerStorageActionsContext.Provider>
  );
}
