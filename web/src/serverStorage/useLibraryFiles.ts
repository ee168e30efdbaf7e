import { useCallback, useEffect, useMemo, useRef, useState } from 'react';

import { useIndexedDB } from '../files/store/IndexedDBProvider';
import { translate } from '../i18n/translate';
import { useFolders } from '../library/FolderProvider';
import type { LibraryFile } from '../library/libraryTypes';
import { useStoredLeaves } from '../library/useStoredLeaves';
import { useAppConfig } from '../server/AppConfigProvider';
import { showToast } from '../ui/toasts/toastStore';
import { mergeAccessedLinks, mergeServerFiles } from './mergeServerList';
import { statusOf } from './serverErrors';
import { storageClient, type AccessedShareLink, type ServerFileEntry } from './storageClient';

export const CLOUD_WARNING_MS = 5_000;

interface ServerLists {
  files: ServerFileEntry[] | null;
  links: AccessedShareLink[] | null;
  /** When the list request started: copies stored after it are not in it. */
  listedAt: number;
}

function warnUnreachable(error: unknown) {
  console.warn('[fileSyncService] failed to pull server files', error);
  showToast({
    alertType: 'warning',
    title:
      statusOf(error) === 401
        ? translate('fileSync.signInRequired', 'Sign-in required to load cloud files')
        : translate('fileSync.unreachable', 'Could not reach the cloud library'),
    body: translate(
      'fileSync.cachedOnly',
      'Showing only files cached in this browser. Refresh to retry once the connection is back.',
    ),
    durationMs: CLOUD_WARNING_MS,
  });
}

/**
 * The library's files: the stored leaves, joined with the server's list when the
 * server keeps copies. Server fields that changed are written back to the store.
 */
export function useLibraryFiles(onReadError: (error: unknown) => void) {
  const { config } = useAppConfig();
  const storageEnabled = config?.storageEnabled === true;
  const linksEnabled = config?.storageShareLinksEnabled === true;
  const { foldersById } = useFolders();
  const { storage } = useIndexedDB();
  const [serverRevision, setServerRevision] = useState(0);
  const stored = useStoredLeaves(onReadError, serverRevision);
  const [lists, setLists] = useState<ServerLists>({ files: null, links: null, listedAt: 0 });
  const pulling = useRef(false);
  const pullAgain = useRef(false);

  const pullServer = useCallback(async () => {
    if (!storageEnabled) return;
    if (pulling.current) {
      pullAgain.current = true;
      return;
    }
    pulling.current = true;
    const listedAt = Date.now();
    try {
      const files = await storageClient.listFiles().catch((error: unknown) => {
        warnUnreachable(error);
        return null;
      });
      const links = linksEnabled
        ? await storageClient.accessedShareLinks().catch((error: unknown) => {
            console.warn('[fileSyncService] failed to pull share-links', error);
            return null;
          })
        : null;
      setLists({ files, links, listedAt });
    } finally {
      pulling.current = false;
    }
    if (pullAgain.current) {
      pullAgain.current = false;
      await pullServerRef.current();
    }
  }, [storageEnabled, linksEnabled]);
  const pullServerRef = useRef(pullServer);
  pullServerRef.current = pullServer;

  // A change to the store may be a new server copy: list the server again.
  useEffect(() => {
    void pullServer();
  }, [pullServer, stored.readAt]);

  const merged = useMemo(() => {
    let result = {
      files: stored.files as LibraryFile[],
      changed: [] as Array<{ id: string; fields: Partial<LibraryFile> }>,
    };
    if (storageEnabled && lists.files) result = mergeServerFiles(result.files, lists.files, foldersById);
    if (storageEnabled && linksEnabled && lists.links) {
      const linked = mergeAccessedLinks(result.files, lists.links);
      result = { files: linked.files, changed: [...result.changed, ...linked.changed] };
    }
    return result;
  }, [stored.files, lists, storageEnabled, linksEnabled, foldersById]);

  // Only a list asked for after the store was read may change the store: an
  // older one does not know of copies stored since.
  const listIsCurrent = lists.listedAt >= stored.readAt;
  useEffect(() => {
    if (merged.changed.length === 0 || !listIsCurrent) return;
    // Written without a revision bump: the list already shows these fields.
    void Promise.all(merged.changed.map(({ id, fields }) => storage.updateFileMetadata(id, fields)));
  }, [merged.changed, storage, listIsCurrent]);

  const refresh = useCallback(async () => {
    setServerRevision((value) => value + 1);
    await pullServer();
  }, [pullServer]);

  return { files: merged.files, loading: stored.loading, failed: stored.failed, refresh, storageEnabled };
}
