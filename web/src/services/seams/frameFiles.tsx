// The frame's one road to the open files: the file model in the application,
// an in-memory list in tests of the frame alone.
import {
  createContext,
  useCallback,
  useContext,
  useMemo,
  useState,
  useSyncExternalStore,
  type ReactNode,
} from 'react';

import { useFileActions, useWorkbenchFiles } from '../../files/model/hooks';
import { isRestoringOpenFiles, subscribeRestoringOpenFiles } from '../../files/restore';

export interface FrameFile {
  id: string;
  name: string;
  type: string;
}

export interface FrameFilesValue {
  files: readonly FrameFile[];
  /** True while stored files of an earlier visit are being opened again. */
  isRestoring: boolean;
  /** The file the viewer shows, as an index into `files`. */
  activeFileIndex: number;
  setActiveFileIndex: (index: number) => void;
  addFiles: (files: File[]) => Promise<void>;
  /** Takes files off the workbench; the browser store keeps them. */
  removeFromWorkbench: (ids: readonly string[]) => void;
}

const FrameFilesContext = createContext<FrameFilesValue | null>(null);

function subscribeRestoring(onChange: () => void): () => void {
  return subscribeRestoringOpenFiles(() => onChange());
}

/** The open files of the file model, as the frame needs them. */
export function FileModelFrameFiles({ children }: { children: ReactNode }) {
  const stubs = useWorkbenchFiles();
  const actions = useFileActions();
  const isRestoring = useSyncExternalStore(subscribeRestoring, isRestoringOpenFiles);
  const [activeFileIndex, setActiveFileIndex] = useState(0);
  const files = useMemo(
    () => stubs.map(({ id, name, type }) => ({ id, name: name ?? '', type: type ?? '' })),
    [stubs],
  );

  const addFiles = useCallback(
    async (added: File[]) => {
      await actions.addFiles(added, { selectFiles: true });
    },
    [actions],
  );
  const removeFromWorkbench = useCallback(
    (ids: readonly string[]) => {
      void actions.removeFiles([...ids], false);
      setActiveFileIndex(0);
    },
    [actions],
  );

  const value = useMemo<FrameFilesValue>(
    () => ({ files, isRestoring, activeFileIndex, setActiveFileIndex, addFiles, removeFromWorkbench }),
    [files, isRestoring, activeFileIndex, addFiles, removeFromWorkbench],
  );
  return <FrameFilesContext.Provider value={value}>{children}</FrameFilesContext.Provider>;
}

let nextId = 0;

/** Open files kept in memory, for rendering the frame without the browser store. */
export function MemoryFrameFiles({ children }: { children: ReactNode }) {
  const [files, setFiles] = useState<FrameFile[]>([]);
  const [activeFileIndex, setActiveFileIndex] = useState(0);
  const addFiles = useCallback(async (added: File[]) => {
    const records = added.map((file) => ({ id: `file-${(nextId += 1)}`, name: file.name, type: file.type }));
    setFiles((current) => [...current, ...records]);
  }, []);
  const removeFromWorkbench = useCallback((ids: readonly string[]) => {
    setFiles((current) => current.filter((file) => !ids.includes(file.id)));
    setActiveFileIndex(0);
  }, []);
  const value = useMemo<FrameFilesValue>(
    () => ({ files, isRestoring: false, activeFileIndex, setActiveFileIndex, addFiles, removeFromWorkbench }),
    [files, activeFileIndex, addFiles, removeFromWorkbench],
  );
  return <FrameFilesContext.Provider value={value}>{children}</FrameFilesContext.Provider>;
}

export function useFrameFiles(): FrameFilesValue {
  const context = useContext(FrameFilesContext);
  if (!context) throw new Error('useFrameFiles must be used within FileModelFrameFiles');
  return context;
}

/** The open files when mounted, else null (for hooks that also run outside the frame). */
export function useOptionalFrameFiles(): FrameFilesValue | null {
  return useContext(FrameFilesContext);
}
