import { useCallback, useEffect, useRef, useState } from 'react';

import { useNavigationActions } from '../services/navigation/NavigationProvider';
import { useFrameFiles } from '../services/seams/frameFiles';
import { useFileActions } from '../files/model/hooks';
import { useOptionalIndexedDB, useStorageRevision } from '../files/store/IndexedDBProvider';
import type { FileSearchItem } from './superSearch';

/** The latest version of every stored file, loaded while the search is open. */
export function useStoredFileNames(active: boolean): FileSearchItem[] {
  const store = useOptionalIndexedDB();
  const revision = useStorageRevision();
  const [files, setFiles] = useState<FileSearchItem[]>([]);
  useEffect(() => {
    if (!active || !store) return;
    let current = true;
    store
      .loadLeafMetadata()
      .then((stubs) => {
        if (current) setFiles(stubs.map((stub) => ({ id: stub.id, name: stub.name ?? '' })));
      })
      .catch((error: unknown) => console.error('[SuperSearch] Failed to list stored files:', error));
    return () => {
      current = false;
    };
  }, [active, store, revision]);
  return files;
}

/** Puts a stored file on the workbench, selects it, and shows it in the viewer as the active file. */
export function useOpenStoredFile(): (id: string) => Promise<void> {
  const store = useOptionalIndexedDB();
  const { addTarnwellFileStubs } = useFileActions();
  const { setWorkbench, requestNavigation } = useNavigationActions();
  const { files, setActiveFileIndex } = useFrameFiles();
  const pending = useRef<string | null>(null);

  useEffect(() => {
    if (!pending.current) return;
    const index = files.findIndex((file) => file.id === pending.current);
    if (index < 0) return;
    pending.current = null;
    setActiveFileIndex(index);
  }, [files, setActiveFileIndex]);

  const open = useCallback(
    async (id: string) => {
      try {
        const stub = await store?.loadMetadata(id);
        if (!stub) throw new Error(`No stored file ${id}`);
        pending.current = id;
        await addTarnwellFileStubs([stub], { selectFiles: true });
        setWorkbench('viewer');
        const index = files.findIndex((file) => file.id === id);
        if (index >= 0) {
          pending.current = null;
          setActiveFileIndex(index);
        }
      } catch (error) {
        pending.current = null;
        console.error('[SuperSearch] Failed to open file:', error);
      }
    },
    [store, addTarnwellFileStubs, setWorkbench, files, setActiveFileIndex],
  );
  // The file takes the viewer's place: unsaved edits there are asked about first (a
  // cancelled question leaves the promise unsettled, as nothing was opened).
  return useCallback(
    (id: string) => new Promise<void>((resolve) => requestNavigation(() => void open(id).then(resolve))),
    [open, requestNavigation],
  );
}
