import { useCallback, useEffect, useMemo, useState, useSyncExternalStore } from 'react';

import { useIndexedDB } from '../../files/store/IndexedDBProvider';
import { translate } from '../../i18n/translate';
import { useFolders } from '../FolderProvider';
import type { LibraryFile } from '../libraryTypes';
import { useStoredLeaves } from '../useStoredLeaves';
import { useAppConfig } from '../../server/AppConfigProvider';
import { showToast } from '../../ui/toasts/toastStore';
import { mergeAccessedLinks, mergeServerFiles } from './mergeServerList';
import { statusOf } from './serverErrors';
import { serverListSourceFor, type ServerListSource } from './serverListSource';
import { storageClient } from './storageClient';

export const CLOUD_WARNING_MS = 5_000;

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

function warnLinks(error: unknown) {
  console.warn('[fileSyncService] failed to pull share-links', error);
}

const readers = {
  files: () => storageClient.listFiles(),
  links: () => storageClient.accessedShareLinks(),
  warnFiles: warnUnreachable,
  warnLinks,
};

function useServerListSource(storage: object): ServerListSource {
  return serverListSourceFor(storage, readers);
}

/**
 * Lists the server at idle once its storage is known to be on, so the first visit to
 * the library shows its server files at once; a failure here stays quiet (the page
 * warns when it lists the server itself).
 */
export function useServerListsAhead(): void {
  const { config } = useAppConfig();
  const { storage } = useIndexedDB();
  const source = useServerListSource(storage);
  const enabled = config?.storageEnabled === true;
  const links = config?.storageShareLinksEnabled === true;
  useEffect(() => {
    if (!enabled) return;
    const idle = requestIdleCallback(() => void source.pull({ links, quiet: true }));
    return () => cancelIdleCallback(idle);
  }, [source, enabled, links]);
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
  const source = useServerListSource(storage);
  const lists = useSyncExternalStore(source.subscribe, source.snapshot);
  const pullServer = useCallback(
    () => (storageEnabled ? source.pull({ links: linksEnabled }) : Promise.resolve()),
    [source, storageEnabled, linksEnabled],
  );

  // On opening (the last lists stay shown meanwhile), and after each read of the
  // store: a change to it may be a new server copy.
  useEffect(() => {
    void pullServer();
  }, [pullServer, stored.readAt]);

  // Only a list asked for after the store was read may change the store or drop
  // server fields: an older one does not know of copies stored since.
  const listIsCurrent = lists.listedAt >= stored.readAt;
  const merged = useMemo(() => {
    let result = {
      files: stored.files as LibraryFile[],
      changed: [] as Array<{ id: string; fields: Partial<LibraryFile> }>,
    };
    const now = Date.now();
    if (storageEnabled && lists.files)
      result = mergeServerFiles(result.files, lists.files, foldersById, now, !listIsCurrent, stored.links);
    if (storageEnabled && linksEnabled && lists.links) {
      const linked = mergeAccessedLinks(result.files, lists.links, now, !listIsCurrent);
      result = { files: linked.files, changed: [...result.changed, ...linked.changed] };
    }
    return result;
  }, [stored.files, stored.links, lists, storageEnabled, linksEnabled, foldersById, listIsCurrent]);

  useEffect(() => {
    if (merged.changed.length === 0 || !listIsCurrent) return;
    // Written without a revision bump: the list already shows these fields.
    void Promise.all(merged.changed.map(({ id, fields }) => storage.updateFileMetadata(id, fields)));
  }, [merged.changed, storage, listIsCurrent]);

  const refresh = useCallback(async () => {
    setServerRevision((value) => value + 1);
    await pullServer();
  }, [pullServer]);

  // Until the server has answered once its files are unknown, not absent.
  const loading = stored.loading || (storageEnabled && !lists.answered);
  return { files: merged.files, loading, failed: stored.failed, refresh, storageEnabled };
}
