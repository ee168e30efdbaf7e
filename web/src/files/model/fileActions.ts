import { reportRemovedFiles } from '../../server/fileRunEvents';
import type { FileStorage, StoredLeaf } from '../store/fileStorage';
import { warnNotStored } from '../store/notStoredWarning';
import { pendingWrites } from '../store/pendingWrites';
import { setAddProgress } from './addProgress';
import type { FifoLock } from './addLock';
import { copyFileAndScan, type CopiedFile } from '../../lib/copyFilePart';
import {
  computePageMetadata,
  detectPdfEncryption,
  expandArchive,
  generateFileThumbnail,
} from './enginesAdapter';
import type { FileStateStore } from './fileStateStore';
import type { HydrationQueue, HydrationTask } from './hydrationQueue';
import { DEFAULT_CLEANUP_DELAY_MS, type FileLifecycle } from './lifecycle';
import { createNewStub } from './stubs';
import { toTarnwellFile } from './tarnwellFile';
import type { TarnwellFile, TarnwellFileStub } from './types';

export const ADD_BATCH_SIZE = 5;
const SLOW_READ_WARNING_MS = 8_000;

export interface AddFilesOptions {
  selectFiles?: boolean;
  allowDuplicates?: boolean;
  derivedFromTool?: boolean;
  presetClassification?: { labels: string[]; confidence?: number };
  folderId?: string | null;
  insertAfterPageId?: string;
  skipWorkspaceDispatch?: boolean;
  skipMetadataHydration?: boolean;
  skipAutomaticPasswordPrompt?: boolean;
  autoUnzip?: boolean;
  autoUnzipFileLimit?: number;
  skipAutoUnzip?: boolean;
}

export interface AddStubsOptions {
  selectFiles?: boolean;
  insertAfterPageId?: string;
  /** Files already read from the store with their stubs, by id: they are not read again. */
  preloaded?: ReadonlyMap<string, Pick<StoredLeaf, 'file' | 'readable'>>;
}

/** What the actions work on; one per provider. */
export interface FileActionContext {
  store: FileStateStore;
  files: Map<string, TarnwellFile>;
  /** The browser file store, or null without persistence. */
  storage: FileStorage | null;
  /** The store used by consumes, which always persist. */
  consumeStorage: FileStorage;
  lifecycle: FileLifecycle;
  hydration: HydrationQueue;
  lock: FifoLock;
  bumpRevision: () => void;
  confirmLargeArchive: (name: string, count: number) => Promise<boolean>;
  /** Ids added with `skipAutomaticPasswordPrompt`. */
  promptSuppressed: Set<string>;
  openUnlockPrompt: (id: string) => void;
}

const yieldToEventLoop = () => new Promise<void>((resolve) => setTimeout(resolve, 0));

function isPdf(file: File): boolean {
  return file.type === 'application/pdf';
}

/** Whether a record already knows every page, so its file need not be read for them again. */
function hasPageFacts(processed: TarnwellFileStub['processedFile']): boolean {
  return Boolean(
    processed && processed.pages.length > 0 && processed.pages.length >= (processed.totalPages ?? 0),
  );
}

export function createFileActions(context: FileActionContext) {
  const { store, files, lifecycle } = context;
  const stubOf = (id: string) => store.getState().files.byId[id];

  const updateTarnwellFileStub = (id: string, updates: Partial<TarnwellFileStub>): void => {
    const existing = stubOf(id);
    if (!existing) return;
    if (typeof updates.name === 'string' && updates.name !== existing.name) {
      const file = files.get(id);
      if (file) {
        // Same id, same bytes: only the wrapper changes.
        const renamed = new File([file], updates.name, { type: file.type, lastModified: file.lastModified });
        files.set(id, toTarnwellFile(renamed, id));
      }
    }
    store.dispatch({ type: 'UPDATE_FILE_RECORD', id, updates });
  };

  const thumbnailOf = (stub: TarnwellFileStub['processedFile'], own?: string) =>
    own ?? stub?.thumbnailUrl ?? stub?.pages[0]?.thumbnail;

  const hydrationTask =
    (id: string, storage: FileStorage | null = context.storage): HydrationTask =>
    async () => {
      const file = files.get(id);
      if (!file) return;
      const stub = stubOf(id);
      if (isPdf(file) && hasPageFacts(stub?.processedFile) && stub?.thumbnailUrl) return;
      let processedFile = stub?.processedFile;
      let thumbnail: string | undefined;
      if (isPdf(file)) {
        if (!processedFile?.isEncrypted) processedFile = (await computePageMetadata(file)) ?? undefined;
      } else {
        thumbnail = await generateFileThumbnail(file).catch((error: unknown) => {
          console.warn(`[addFiles] Thumbnail generation failed for ${id}:`, error);
          return undefined;
        });
      }
      const thumbnailUrl = thumbnailOf(processedFile, thumbnail);
      if (!files.has(id) || !stubOf(id)) {
        // Replaced by its new version or closed meanwhile: its stored record (the version's
        // history, the library's entry) still takes the thumbnail; a deleted one is not there.
        if (thumbnailUrl && !thumbnailUrl.startsWith('blob:') && storage)
          await storage.updateThumbnail(id, thumbnailUrl);
        return;
      }
      updateTarnwellFileStub(id, { processedFile, thumbnailUrl });
      if (thumbnailUrl?.startsWith('blob:')) lifecycle.trackBlobUrl(thumbnailUrl);
      else if (thumbnailUrl && storage) await storage.updateThumbnail(id, thumbnailUrl);
    };

  const metadataTask =
    (id: string): HydrationTask =>
    async () => {
      const file = files.get(id);
      if (!file) return;
      const processedFile = await computePageMetadata(file);
      if (!processedFile || !stubOf(id)) return;
      const updates: Partial<TarnwellFileStub> = { processedFile };
      if (!stubOf(id)?.thumbnailUrl) updates.thumbnailUrl = thumbnailOf(processedFile);
      updateTarnwellFileStub(id, updates);
    };

  async function expandAll(inputs: File[], options: AddFilesOptions, alwaysUnzip: boolean): Promise<File[]> {
    const expanded: File[] = [];
    for (const file of inputs) {
      try {
        expanded.push(
          ...(await expandArchive(file, {
            autoUnzip: alwaysUnzip ? true : (options.autoUnzip ?? true),
            autoUnzipFileLimit: alwaysUnzip ? Number.POSITIVE_INFINITY : (options.autoUnzipFileLimit ?? 4),
            skipAutoUnzip: alwaysUnzip ? false : (options.skipAutoUnzip ?? false),
            confirmLargeArchive: context.confirmLargeArchive,
          })),
        );
      } catch (error) {
        console.error(`📄 addFiles: Failed to process ZIP file ${file.name}:`, error);
        expanded.push(file);
      }
    }
    return expanded;
  }

  async function addInLock(
    inputs: File[],
    options: AddFilesOptions,
    alwaysUnzip: boolean,
  ): Promise<TarnwellFile[]> {
    const known = new Set(
      Object.values(store.getState().files.byId)
        .map((stub) => stub.quickKey)
        .filter(Boolean),
    );
    const copied: CopiedFile[] = options.derivedFromTool
      ? inputs.map((file) => ({ file }))
      : await Promise.all(inputs.map(copyFileAndScan));
    // A copy whose bytes lack the marker needs no second read to rule out a password.
    const markerFree = new WeakSet(
      copied.filter((copy) => copy.encryptMarker === false).map(({ file }) => file),
    );
    const expanded = await expandAll(
      copied.map(({ file }) => file),
      options,
      alwaysUnzip,
    );
    const total = expanded.length;
    let done = 0;
    setAddProgress({ done, total });
    const added: TarnwellFile[] = [];
    const writes: Array<Promise<void>> = [];
    let batch: Array<{ file: TarnwellFile; stub: TarnwellFileStub }> = [];
    let tasks: HydrationTask[] = [];

    const flush = async () => {
      if (batch.length === 0) return;
      const flushed = batch;
      batch = [];
      if (!options.skipWorkspaceDispatch) {
        store.dispatch({ type: 'ADD_FILES', tarnwellFileStubs: flushed.map((entry) => entry.stub) });
      }
      const batchWrites = flushed.map(async ({ file, stub }) => {
        if (!context.storage) return;
        try {
          await context.storage.storeTarnwellFile(file, stub);
          if (options.skipWorkspaceDispatch && options.skipMetadataHydration) files.delete(file.fileId);
        } catch (error) {
          console.error('Failed to persist file to storage:', error);
          warnNotStored(file.name, error);
        }
      });
      writes.push(...batchWrites);
      context.hydration.enqueue(tasks);
      tasks = [];
      await Promise.all(batchWrites);
      await yieldToEventLoop();
    };

    for (const input of expanded) {
      const quickKey = `${input.name}|${input.size}|${input.lastModified}`;
      if (!options.allowDuplicates && known.has(quickKey)) {
        setAddProgress({ done: ++done, total });
        continue;
      }
      const file = toTarnwellFile(input, undefined);
      const stub = createNewStub(file, file.fileId);
      if (options.derivedFromTool) stub.derivedFromTool = true;
      if (options.presetClassification) {
        stub.classificationLabels = options.presetClassification.labels;
        stub.classificationConfidence = options.presetClassification.confidence;
        stub.classificationLocked = true;
      }
      if (options.folderId !== undefined) stub.folderId = options.folderId;
      if (options.insertAfterPageId !== undefined) stub.insertAfterPageId = options.insertAfterPageId;
      if (isPdf(file) && !markerFree.has(input)) {
        try {
          if (await detectPdfEncryption(file)) stub.processedFile = { pages: [], isEncrypted: true };
        } catch (error) {
          console.warn('[FileActions] Early encryption detection failed for', file.name, error);
        }
      }
      if (options.skipAutomaticPasswordPrompt) context.promptSuppressed.add(file.fileId);
      files.set(file.fileId, file);
      known.add(quickKey);
      added.push(file);
      batch.push({ file, stub });
      if (!options.skipMetadataHydration) tasks.push(hydrationTask(file.fileId));
      setAddProgress({ done: ++done, total });
      if (batch.length >= ADD_BATCH_SIZE) await flush();
    }
    await flush();
    await Promise.all(writes);
    setAddProgress({ done: 0, total: 0 });
    if (options.selectFiles && added.length > 0 && !options.skipWorkspaceDispatch) {
      const selected = store.getState().ui.selectedFileIds;
      store.dispatch({
        type: 'SET_SELECTED_FILES',
        fileIds: [...new Set([...selected, ...added.map((file) => file.fileId)])],
      });
    }
    if (added.length > 0) context.bumpRevision();
    return added;
  }

  // An add counts as a pending write from the start: its files are stored only at its end.
  const addFiles = (inputs: File[], options: AddFilesOptions = {}) =>
    pendingWrites.track(context.lock.run(() => addInLock(inputs, options, true)));

  const addFilesWithOptions = (inputs: File[], options: AddFilesOptions = {}) =>
    pendingWrites.track(context.lock.run(() => addInLock(inputs, options, false)));

  const queuePageMetadata = (stub: TarnwellFileStub) => {
    if (!hasPageFacts(stub.processedFile) && !stub.processedFile?.isEncrypted) {
      context.hydration.enqueue([metadataTask(stub.id)]);
    }
  };

  const dropUnreadable = async (stub: TarnwellFileStub) => {
    console.warn(
      `[Hydration] No readable data for ${stub.name ?? stub.id} (${stub.id}); removing it from the workbench`,
    );
    await removeFiles([stub.id], false);
  };

  const loadStoredBytes = async (stub: TarnwellFileStub) => {
    const label = `${stub.name ?? stub.id} (${stub.id})`;
    const slow = setTimeout(
      () =>
        console.warn(
          `[Hydration] ${label} has been loading for ${SLOW_READ_WARNING_MS / 1000}s - the IndexedDB read has not settled`,
        ),
      SLOW_READ_WARNING_MS,
    );
    try {
      const file = await (context.storage ?? context.consumeStorage)
        .getTarnwellFile(stub.id)
        .catch((error: unknown) => {
          console.error(`[Hydration] Reading ${label} failed:`, error);
          return null;
        });
      if (!file) {
        await dropUnreadable(stub);
        return;
      }
      if (!stubOf(stub.id)) return;
      files.set(stub.id, file);
      queuePageMetadata(stub);
    } finally {
      clearTimeout(slow);
    }
  };

  /** Once a preloaded file is in, its bytes are probed; page metadata waits for the answer. */
  const checkPreloaded = async (stub: TarnwellFileStub, preloaded: Pick<StoredLeaf, 'file' | 'readable'>) => {
    if (!preloaded.file || !(await preloaded.readable())) {
      if (stubOf(stub.id)) await dropUnreadable(stub);
      return;
    }
    if (stubOf(stub.id)) queuePageMetadata(stub);
  };

  const addTarnwellFileStubs = (stubs: TarnwellFileStub[], options: AddStubsOptions = {}) =>
    context.lock.run(async () => {
      if (stubs.length > 0) store.dispatch({ type: 'SET_PROCESSING', isProcessing: true, progress: 0 });
      const added: TarnwellFileStub[] = [];
      const preloadedChecks: Array<() => Promise<void>> = [];
      try {
        for (const stub of stubs) {
          if (stubOf(stub.id)) continue;
          const copy: TarnwellFileStub = { ...stub };
          if (options.insertAfterPageId !== undefined) copy.insertAfterPageId = options.insertAfterPageId;
          store.dispatch({ type: 'ADD_FILES', tarnwellFileStubs: [copy] });
          if (added.length === 0)
            store.dispatch({ type: 'SET_PROCESSING', isProcessing: false, progress: 0 });
          added.push(copy);
          const preloaded = options.preloaded?.get(stub.id);
          if (!preloaded) {
            void loadStoredBytes(copy);
            continue;
          }
          if (preloaded.file) files.set(copy.id, preloaded.file);
          preloadedChecks.push(() => checkPreloaded(copy, preloaded));
        }
      } finally {
        if (added.length === 0 && stubs.length > 0) {
          store.dispatch({ type: 'SET_PROCESSING', isProcessing: false, progress: 0 });
        }
      }
      if (options.selectFiles && added.length > 0) {
        const selected = store.getState().ui.selectedFileIds;
        store.dispatch({
          type: 'SET_SELECTED_FILES',
          fileIds: [...new Set([...selected, ...added.map((stub) => stub.id)])],
        });
      }
      // Every file is in, and the workbench drawn, before the browser is asked about any
      // one's bytes: WebKit answers the first probe of a stored file with a synchronous
      // round trip to its storage process, which held the restore up by as many.
      if (preloadedChecks.length > 0)
        setTimeout(() => {
          for (const check of preloadedChecks) void check();
        }, 0);
      return added;
    });

  const freeFile = (id: string) => lifecycle.freeFile(id, stubOf(id), files as Map<string, File>);

  async function removeFiles(ids: string[], deleteFromStore = true): Promise<void> {
    for (const id of ids) freeFile(id);
    store.dispatch({ type: 'REMOVE_FILES', fileIds: ids });
    if (!deleteFromStore) return;
    await reportRemovedFiles(ids).catch(() => undefined);
    if (!context.storage) return;
    try {
      await context.storage.deleteMultipleTarnwellFiles(ids);
      context.bumpRevision();
    } catch (error) {
      console.error('Failed to delete files from IndexedDB:', error);
    }
  }

  async function consumeFiles(
    inputFileIds: string[],
    outputFiles: TarnwellFile[],
    outputStubs: TarnwellFileStub[],
    options: {
      silent?: boolean;
      /**
       * Runs once the outputs are in the store and before the workspace shows them: the
       * workspace's render after the change comes in between otherwise.
       */
      stored?: () => void;
    } = {},
  ): Promise<string[]> {
    if (outputFiles.length !== outputStubs.length) {
      throw new Error(
        `Mismatch between output files (${outputFiles.length}) and stubs (${outputStubs.length})`,
      );
    }
    outputFiles.forEach((file, index) => {
      const stub = outputStubs[index]!;
      if (file.fileId !== stub.id) {
        console.warn(
          `📄 consumeFiles: ID mismatch between TarnwellFile (${file.fileId}) and stub (${stub.id})`,
        );
      }
    });
    for (const file of outputFiles) files.set(file.fileId, file);
    const notStored = await context.consumeStorage.persistVersionedOutputs(
      inputFileIds,
      outputFiles,
      outputStubs,
    );
    for (const { name, error } of notStored) warnNotStored(name, error);
    options.stored?.();
    store.dispatch({
      type: 'CONSUME_FILES',
      inputFileIds,
      outputTarnwellFileStubs: outputStubs,
      silent: options.silent ?? false,
    });
    // A silent consume with no input in view shows nothing: its outputs' bytes live on in the store only.
    for (const stub of outputStubs) if (!stubOf(stub.id)) files.delete(stub.id);
    for (const id of inputFileIds) if (!stubOf(id)) freeFile(id);
    context.bumpRevision();
    return outputStubs.map((stub) => stub.id);
  }

  async function undoConsumeFiles(
    inputFiles: TarnwellFile[],
    inputStubs: TarnwellFileStub[],
    outputFileIds: string[],
  ): Promise<void> {
    if (inputFiles.length !== inputStubs.length) {
      throw new Error(
        `Mismatch between input files (${inputFiles.length}) and records (${inputStubs.length})`,
      );
    }
    const snapshot = new Map(files);
    try {
      for (const id of outputFileIds) files.delete(id);
      for (const file of inputFiles) if (file.size > 0) files.set(file.fileId, file);
      const restored = inputStubs.map((stub) => (stub.localFilePath ? { ...stub, isDirty: true } : stub));
      store.dispatch({ type: 'UNDO_CONSUME_FILES', inputTarnwellFileStubs: restored, outputFileIds });
      const storage = context.consumeStorage;
      for (const id of outputFileIds) {
        try {
          await storage.deleteTarnwellFile(id);
        } catch (error) {
          console.error('📄 undoConsumeFiles: Failed to delete output file from IDB:', error);
          context.bumpRevision();
        }
      }
      for (const stub of restored) {
        const written = await storage.updateFileMetadata(
          stub.id,
          stub.isDirty ? { isLeaf: true, isDirty: true } : { isLeaf: true },
        );
        if (!written) console.warn(`📄 undoConsumeFiles: Failed to restore isLeaf for ${stub.id}:`, stub.id);
      }
      context.bumpRevision();
    } catch (error) {
      files.clear();
      for (const [id, file] of snapshot) files.set(id, file);
      throw error;
    }
  }

  const clearAllFiles = () => {
    lifecycle.destroy();
    for (const id of [...files.keys()]) freeFile(id);
    files.clear();
    context.hydration.clear();
    store.dispatch({ type: 'RESET_CONTEXT' });
  };

  const clearAllData = async () => {
    clearAllFiles();
    if (!context.storage) return;
    await context.storage.clearAll();
    context.bumpRevision();
  };

  const cleanupFile = (id: string) => {
    freeFile(id);
    store.dispatch({ type: 'REMOVE_FILES', fileIds: [id] });
  };

  return {
    addFiles,
    addFilesWithOptions,
    addTarnwellFileStubs,
    removeFiles,
    updateTarnwellFileStub,
    reorderFiles: (orderedFileIds: string[]) => store.dispatch({ type: 'REORDER_FILES', orderedFileIds }),
    setSelectedFiles: (fileIds: string[]) => store.dispatch({ type: 'SET_SELECTED_FILES', fileIds }),
    setSelectedPages: (pageNumbers: number[]) => store.dispatch({ type: 'SET_SELECTED_PAGES', pageNumbers }),
    clearSelections: () => store.dispatch({ type: 'CLEAR_SELECTIONS' }),
    setProcessing: (isProcessing: boolean, progress = 0) =>
      store.dispatch({ type: 'SET_PROCESSING', isProcessing, progress }),
    setHasUnsavedChanges: (hasChanges: boolean) =>
      store.dispatch({ type: 'SET_UNSAVED_CHANGES', hasChanges }),
    markFileError: (fileId: string) => store.dispatch({ type: 'MARK_FILE_ERROR', fileId }),
    clearFileError: (fileId: string) => store.dispatch({ type: 'CLEAR_FILE_ERROR', fileId }),
    clearAllFileErrors: () => store.dispatch({ type: 'CLEAR_ALL_FILE_ERRORS' }),
    pinFile: (file: TarnwellFile) => store.dispatch({ type: 'PIN_FILE', fileId: file.fileId }),
    unpinFile: (file: TarnwellFile) => store.dispatch({ type: 'UNPIN_FILE', fileId: file.fileId }),
    consumeFiles,
    /**
     * Computes the page metadata and thumbnail of consumed outputs stored without them, in
     * the background; the thumbnail is stored with the file, as a consume stores it.
     */
    hydrateConsumedOutputs: (ids: string[]) =>
      context.hydration.enqueue(ids.map((id) => hydrationTask(id, context.consumeStorage))),
    undoConsumeFiles,
    clearAllFiles,
    clearAllData,
    trackBlobUrl: (url: string) => lifecycle.trackBlobUrl(url),
    cleanupFile,
    scheduleCleanup: (id: string, delay = DEFAULT_CLEANUP_DELAY_MS) =>
      lifecycle.scheduleCleanup(id, delay, () => cleanupFile(id)),
    openEncryptedUnlockPrompt: (id: string) => {
      if (stubOf(id)?.processedFile?.isEncrypted) context.openUnlockPrompt(id);
    },
  };
}

export type FileActions = ReturnType<typeof createFileActions>;
