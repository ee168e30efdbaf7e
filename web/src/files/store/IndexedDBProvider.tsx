import { createContext, useContext, useMemo, useRef, useState, type ReactNode } from 'react';

import { toTarnwellFile } from '../model/tarnwellFile';
import type { TarnwellFile, TarnwellFileStub } from '../model/types';
import { generateFileThumbnail } from '../model/enginesAdapter';
import { fileStorage, type FileStorage, type StorageStats } from './fileStorage';

const RECENT_FILE_LIMIT = 50;

export interface IndexedDBApi {
  saveFile: (file: File, id: string, thumbnail?: string) => Promise<TarnwellFileStub>;
  loadFile: (id: string) => Promise<TarnwellFile | null>;
  loadMetadata: (id: string) => Promise<TarnwellFileStub | null>;
  deleteFile: (id: string) => Promise<void>;
  loadAllMetadata: () => Promise<TarnwellFileStub[]>;
  loadLeafMetadata: () => Promise<TarnwellFileStub[]>;
  deleteMultiple: (ids: string[]) => Promise<void>;
  clearAll: () => Promise<void>;
  getStorageStats: () => Promise<StorageStats>;
  updateThumbnail: (id: string, thumbnail: string) => Promise<boolean>;
  markFileAsProcessed: (id: string) => Promise<boolean>;
  moveFilesToFolder: (ids: string[], folderId: string | null) => Promise<string[]>;
  clearFolderForFiles: (folderIds: string[]) => Promise<number>;
  bumpRevision: () => void;
  storage: FileStorage;
}

const IndexedDBContext = createContext<IndexedDBApi | null>(null);
const RevisionContext = createContext(0);

/** Keeps the most recently used files in memory, dropping the least recently used. */
class RecentFiles {
  private readonly entries = new Map<string, TarnwellFile>();

  get(id: string): TarnwellFile | undefined {
    const file = this.entries.get(id);
    if (file) {
      this.entries.delete(id);
      this.entries.set(id, file);
    }
    return file;
  }

  set(id: string, file: TarnwellFile): void {
    this.entries.delete(id);
    this.entries.set(id, file);
    while (this.entries.size > RECENT_FILE_LIMIT) this.entries.delete(this.entries.keys().next().value!);
  }

  delete(id: string): void {
    this.entries.delete(id);
  }

  clear(): void {
    this.entries.clear();
  }
}

export function IndexedDBProvider({
  children,
  storage = fileStorage,
}: {
  children: ReactNode;
  storage?: FileStorage;
}) {
  const [revision, setRevision] = useState(0);
  const recent = useRef(new RecentFiles()).current;

  const api = useMemo<IndexedDBApi>(() => {
    const bumpRevision = () => setRevision((value) => value + 1);
    const bumpWhen = <T,>(work: Promise<T>, changed: (result: T) => boolean) =>
      work.then((result) => {
        if (changed(result)) bumpRevision();
        return result;
      });
    return {
      storage,
      bumpRevision,
      saveFile: async (file, id, thumbnail) => {
        const thumbnailUrl =
          thumbnail ?? ((await generateFileThumbnail(file).catch(() => undefined)) || undefined);
        const tarnwellFile = toTarnwellFile(file, id);
        await storage.storeTarnwellFile(tarnwellFile, {
          id,
          name: file.name,
          size: file.size,
          type: file.type,
          lastModified: file.lastModified,
          quickKey: tarnwellFile.quickKey,
          thumbnailUrl,
          isLeaf: true,
          createdAt: Date.now(),
          versionNumber: 1,
          originalFileId: id,
          toolHistory: [],
        });
        const stub = await storage.getTarnwellFileStub(id);
        if (!stub) throw new Error(`Failed to retrieve stored file after saving: ${file.name}`);
        recent.set(id, tarnwellFile);
        bumpRevision();
        return stub;
      },
      loadFile: async (id) => {
        const cached = recent.get(id);
        if (cached) return cached;
        const file = await storage.getTarnwellFile(id);
        if (file) recent.set(id, file);
        return file;
      },
      loadMetadata: (id) => storage.getTarnwellFileStub(id),
      deleteFile: async (id) => {
        recent.delete(id);
        await storage.deleteTarnwellFile(id);
        bumpRevision();
      },
      loadAllMetadata: () => storage.getAllTarnwellFileStubs(),
      loadLeafMetadata: () => storage.getLeafTarnwellFileStubs(),
      deleteMultiple: async (ids) => {
        for (const id of ids) recent.delete(id);
        await storage.deleteMultipleTarnwellFiles(ids);
        bumpRevision();
      },
      clearAll: async () => {
        recent.clear();
        await storage.clearAll();
        bumpRevision();
      },
      getStorageStats: () => storage.getStorageStats(),
      updateThumbnail: (id, thumbnail) => bumpWhen(storage.updateThumbnail(id, thumbnail), Boolean),
      markFileAsProcessed: (id) => bumpWhen(storage.markFileAsProcessed(id), Boolean),
      moveFilesToFolder: (ids, folderId) =>
        bumpWhen(storage.moveFilesToFolder(ids, folderId), (moved) => moved.length > 0),
      clearFolderForFiles: (folderIds) =>
        bumpWhen(storage.clearFolderForFiles(folderIds), (count) => count > 0),
    };
  }, [storage, recent]);

  return (
    <IndexedDBContext.Provider value={api}>
      <RevisionContext.Provider value={revision}>{children}</RevisionContext.Provider>
    </IndexedDBContext.Provider>
  );
}

export function useIndexedDB(): IndexedDBApi {
  const api = useContext(IndexedDBContext);
  if (!api) throw new Error('useIndexedDB must be used within an IndexedDBProvider');
  return api;
}

/** Present inside an IndexedDBProvider; null outside it. */
export function useOptionalIndexedDB(): IndexedDBApi | null {
  return useContext(IndexedDBContext);
}

/** Rises with every change made through the provider; library views reload on it. */
export function useStorageRevision(): number {
  return useContext(RevisionContext);
}
