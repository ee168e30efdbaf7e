// The frame's one road to the open files. Until the file model is mounted this
// keeps the opened files in memory, so that handed-over and chosen files are
// shown; the file model's provider then takes this place.
import { createContext, useCallback, useContext, useMemo, useState, type ReactNode } from 'react';

export interface FrameFile {
  id: string;
  name: string;
  type: string;
  file: File;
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

let nextId = 0;

export function FrameFilesProvider({ children }: { children: ReactNode }) {
  const [files, setFiles] = useState<FrameFile[]>([]);
  const [activeFileIndex, setActiveFileIndex] = useState(0);

  const addFiles = useCallback(async (added: File[]) => {
    const records = added.map((file) => ({
      id: `file-${(nextId += 1)}`,
      name: file.name,
      type: file.type,
      file,
    }));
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
  if (!context) throw new Error('useFrameFiles must be used within FrameFilesProvider');
  return context;
}
