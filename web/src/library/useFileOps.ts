import { useMemo, useRef } from 'react';

import { createQuickKey } from '../files/model/fileId';
import { useFileActions, useFileContext } from '../files/model/hooks';
import type { TarnwellFile, TarnwellFileStub } from '../files/model/types';
import { useIndexedDB } from '../files/store/IndexedDBProvider';
import { downloadBlob } from '../lib/downloadFile';
import { storageClient } from './serverStorage/storageClient';
import { type DeleteDeps } from './deleteFlow';
import { CLEARED_REMOTE_FIELDS } from './serverStorage/mergeServerList';
import type { LibraryFile } from './libraryTypes';
import { duplicateName } from './naming';

/** The per-file operations of the library on the workbench and the browser store. */
export function useFileOps() {
  const actions = useFileActions();
  const { store, selectors } = useFileContext();
  const db = useIndexedDB();
  // Names given to copies still being stored: the views' lists and the store learn
  // of them only once the copy is written.
  const copiesInFlight = useRef(new Set<string>());

  return useMemo(() => {
    const inWorkbench = (id: string) => Boolean(store.getState().files.byId[id]);

    /** The bytes of a file: the workbench's copy, else the stored one. */
    const readBytes = async (file: LibraryFile): Promise<File | null> =>
      selectors.getFile(file.id) ?? (await db.loadFile(file.id));

    /** Writes fields to the workbench stub and the stored record alike. */
    const updateEverywhere = async (id: string, fields: Partial<LibraryFile>) => {
      if (inWorkbench(id)) actions.updateTarnwellFileStub(id, fields);
      await db.storage.updateFileMetadata(id, fields);
    };

    const removeFromDevice = async (ids: string[]) => {
      const ancestors = await db.storage.orphanedAncestorIds(ids).catch(() => [] as string[]);
      await actions.removeFiles([...ids, ...ancestors], true);
      db.bumpRevision();
    };

    const deleteDeps: DeleteDeps = {
      deleteServerCopy: (remoteId) => storageClient.deleteFile(remoteId),
      removeFromDevice,
      clearServerFields: async (ids) => {
        for (const id of ids) await updateEverywhere(id, CLEARED_REMOTE_FIELDS);
        db.bumpRevision();
      },
    };

    return {
      readBytes,
      updateEverywhere,
      removeFromDevice,
      deleteDeps,
      storeTogether: (files: TarnwellFile[], stubs: TarnwellFileStub[]) =>
        db.storage.storeTarnwellFilesTogether(files, stubs),

      async download(file: LibraryFile): Promise<void> {
        const bytes = await readBytes(file);
        if (!bytes) throw new Error(`${file.name ?? file.id} is no longer available.`);
        await downloadBlob(bytes, file.name ?? bytes.name);
      },

      async duplicate(file: LibraryFile, listedNames: Iterable<string>): Promise<string> {
        const bytes = await readBytes(file);
        if (!bytes) throw new Error(`${file.name ?? file.id} is no longer available.`);
        // A view lists the store as of its last read, so a copy made just before
        // must count too, or two copies would share one name.
        const stored = await db.loadLeafMetadata().catch(() => [] as TarnwellFileStub[]);
        const taken = [...listedNames, ...stored.map((stub) => stub.name ?? ''), ...copiesInFlight.current];
        const name = duplicateName(file.name ?? bytes.name, taken);
        copiesInFlight.current.add(name);
        const copy = new File([bytes], name, { type: bytes.type, lastModified: Date.now() });
        const [added] = await actions
          .addFilesWithOptions([copy], {
            skipWorkspaceDispatch: true,
            skipMetadataHydration: true,
            allowDuplicates: true,
            autoUnzip: false,
            skipAutoUnzip: true,
            folderId: file.folderId ?? null,
          })
          .finally(() => copiesInFlight.current.delete(name));
        if (!added) throw new Error('The copy was not stored.');
        const thumbnail =
          file.thumbnailUrl && !file.thumbnailUrl.startsWith('blob:') ? file.thumbnailUrl : undefined;
        await db.storage.updateFileMetadata(added.fileId, {
          ...(file.classificationLabels ? { classificationLabels: file.classificationLabels } : {}),
          ...(thumbnail ? { thumbnailUrl: thumbnail } : {}),
        });
        db.bumpRevision();
        return added.fileId;
      },

      async rename(file: LibraryFile, name: string): Promise<void> {
        const quickKey = createQuickKey({ name, size: file.size ?? 0, lastModified: file.lastModified ?? 0 });
        if (inWorkbench(file.id)) actions.updateTarnwellFileStub(file.id, { name, quickKey });
        const stored = await db.storage.updateFileMetadata(file.id, { name, quickKey });
        if (!stored && !inWorkbench(file.id)) throw new Error('The file is not stored.');
        db.bumpRevision();
      },

      /** Removes one version; when it was the newest, its parent becomes the leaf again. */
      async removeVersion(version: LibraryFile): Promise<void> {
        await actions.removeFiles([version.id], true);
        if (version.isLeaf !== false && version.parentFileId) {
          await db.storage.markFileAsLeaf(version.parentFileId);
          if (inWorkbench(version.parentFileId))
            actions.updateTarnwellFileStub(version.parentFileId, { isLeaf: true });
        }
        db.bumpRevision();
      },
    };
  }, [actions, store, selectors, db]);
}

export type FileOps = ReturnType<typeof useFileOps>;
