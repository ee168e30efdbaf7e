import { useEffect } from 'react';

import { serverStorageSeam, versionHistorySeam, type ServerStorageActions } from '../fileEditor/seams';
import { useAppConfig } from '../server/AppConfigProvider';
import { useServerStorageActions } from './serverStorage/ServerStorageActions';
import { useLibraryActions } from './LibraryActionsProvider';

/** Hands the file editor's cards the library's server copies and version history. */
export function EditorSeams() {
  const { config } = useAppConfig();
  const server = useServerStorageActions();
  const library = useLibraryActions();
  const sharingEnabled = config?.storageSharingEnabled === true;
  const shareLinksEnabled = config?.storageShareLinksEnabled === true;

  useEffect(() => {
    const actions: ServerStorageActions = {
      settings: { storageEnabled: server.storageEnabled, sharingEnabled, shareLinksEnabled },
      upload: (stub) => server.uploadFiles([stub]),
      storeForSharing: (stub) => server.storeForSharing(stub),
    };
    serverStorageSeam.set(actions);
    return () => {
      if (serverStorageSeam.get() === actions) serverStorageSeam.set(null);
    };
  }, [server, sharingEnabled, shareLinksEnabled]);

  useEffect(() => {
    const open = library.openVersions;
    versionHistorySeam.set(open);
    return () => {
      if (versionHistorySeam.get() === open) versionHistorySeam.set(null);
    };
  }, [library.openVersions]);

  return null;
}
