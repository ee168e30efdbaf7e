import { FifoLock } from '../model/addLock';
import { omitFields } from '../model/omitFields';
import { createQuickKey } from '../model/fileId';
import { toTarnwellFile } from '../model/tarnwellFile';
import type { TarnwellFile, TarnwellFileStub } from '../model/types';
import {
  blobValuesEnabled,
  disableBlobValues,
  inMemoryCopy,
  isBlobRefusal,
  probeBlob,
  REFUSED_WARNING,
  TimeoutError,
  UNREADABLE_WARNING,
  withTimeout,
} from './blobValues';
import { closeDatabase, DatabaseNotAnsweringError, openDatabase } from './connectionManager';
import {
  FILES_DATABASE_CONFIG,
  FILES_STORE,
  READ_PROBE_LIMIT_MS,
  THUMBNAIL_LIFETIME_MS,
  THUMBNAIL_RENEW_AGE_MS,
  writeStallLimitMs,
} from './databases';
import {
  buildFileRecord,
  isListableRecord,
  isThumbnailFresh,
  recordToStub,
  type FileRecord,
} from './fileRecords';
import { idbSeam, requestResult } from './idbSeam';
import { pendingWrites } from './pendingWrites';
import { orphanedAncestorIds } from './orphanedAncestors';

/** Stalls of a Blob value before its bytes are written as a copy instead. */
const BLOB_STALL_ATTEMPTS = 3;
/** The longest a single try of a write may take before it is issued again. */
const MAX_STALL_LIMIT_MS = 120_000;

/** How long a write waits before opening the store again after its connection closed. */
const REOPEN_PAUSE_MS = 250;

/**
 * The store could not be reached at all: its open went unanswered (a busy machine can
 * take longer to create the database than an open may wait), or the connection was
 * closing when the write began. Nothing was written, so the write is issued again on a
 * fresh connection rather than its file reported as not stored.
 */
function isStoreOutOfReach(error: unknown): boolean {
  return (
    error instanceof DatabaseNotAnsweringError ||
    (error as { name?: unknown } | null)?.name === 'InvalidStateError'
  );
}

async function reachStoreAgain(error: unknown, what: string): Promise<void> {
  console.warn(`[fileStorage] the store could not be reached for ${what}; trying again:`, error);
  if (error instanceof DatabaseNotAnsweringError) return;
  closeDatabase(FILES_DATABASE_CONFIG.name);
  await new Promise((resolve) => setTimeout(resolve, REOPEN_PAUSE_MS));
}

export class StalledWriteError extends Error {
  constructor(ms: number) {
    super(`write unsettled after ${ms}ms`);
    this.name = 'StalledWriteError';
  }
}

export interface StorageStats {
  used: number;
  available: number;
  fileCount: number;
  quota?: number;
}

type UnreadableListener = (fileId: string, name: string) => void;

/** An output the store would not keep, for the caller to tell the user about. */
export interface NotStored {
  name: string;
  error: unknown;
}

/** A stored leaf handed out with its file before the file's bytes have been read. */
export interface StoredLeaf {
  stub: TarnwellFileStub;
  /** Null when the record carries no bytes at all. */
  file: TarnwellFile | null;
  /** Probes the record's Blob value (once); false when its bytes are gone. */
  readable: () => Promise<boolean>;
}

const byKey = (a: FileRecord, b: FileRecord) => (a.id < b.id ? -1 : a.id > b.id ? 1 : 0);

const isBlob = (value: unknown): value is Blob => typeof Blob !== 'undefined' && value instanceof Blob;

function bytesOf(data: Blob | ArrayBuffer): Blob {
  return isBlob(data) ? data : new Blob([data]);
}

/** Reads and writes file records, defending against browsers that lose Blob values. */
export class FileStorage {
  private blobWriteWorks = false;
  private blobReadBackWorks = false;
  private readonly unwritable = new Set<string>();
  private readonly unreadable = new Set<string>();
  private readonly audited = new Set<string>();
  private readonly listeners = new Set<UnreadableListener>();
  private readonly writeQueue = new FifoLock();

  private database(): Promise<IDBDatabase> {
    return openDatabase(FILES_DATABASE_CONFIG);
  }

  private async transaction(
    mode: IDBTransactionMode,
  ): Promise<{ transaction: IDBTransaction; store: IDBObjectStore }> {
    const database = await this.database();
    if (!database.objectStoreNames.contains(FILES_STORE)) {
      throw new Error(
        `Object store '${FILES_STORE}' not found. Available stores: ${[...database.objectStoreNames].join(', ')}`,
      );
    }
    const transaction = database.transaction(FILES_STORE, mode);
    return { transaction, store: transaction.objectStore(FILES_STORE) };
  }

  private async readRecord(id: string): Promise<FileRecord | null> {
    const { store } = await this.transaction('readonly');
    const record = (await requestResult(store.get(id))) as FileRecord | undefined;
    return record ?? null;
  }

  private async readAllRecords(): Promise<FileRecord[]> {
    const { store } = await this.transaction('readonly');
    return (await requestResult(store.getAll())) as FileRecord[];
  }

  /** Issues the writes in one transaction; a write the browser refuses aborts them all. */
  private async issueWrites(
    records: FileRecord[],
    kind: 'add' | 'put',
  ): Promise<{ transaction: IDBTransaction; done: Promise<void> }> {
    const { transaction, store } = await this.transaction('readwrite');
    const seam = idbSeam();
    const done = seam.completion(transaction);
    try {
      for (const record of records) seam.write(store, record, kind);
    } catch (error) {
      done.catch(() => undefined);
      try {
        transaction.abort();
      } catch {
        // Already finished.
      }
      throw error;
    }
    return { transaction, done };
  }

  /** Writes one record in its own transaction; a stall limit aborts a write that never settles. */
  private async writeRecord(record: FileRecord, kind: 'add' | 'put', stallLimitMs?: number): Promise<void> {
    const { transaction, done } = await this.issueWrites([record], kind);
    if (stallLimitMs === undefined) return done;
    try {
      await withTimeout(done, stallLimitMs, 'stalled');
    } catch (error) {
      if (!(error instanceof TimeoutError)) throw error;
      done.catch(() => undefined);
      try {
        transaction.abort();
      } catch {
        // It completed just now; the caller still treats it as stalled and rewrites.
      }
      throw new StalledWriteError(stallLimitMs);
    }
  }

  onUnreadable(listener: UnreadableListener): () => void {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  }

  /**
   * Adds the file's record and settles once it has landed. A write that stalls is
   * given up and issued again with twice the time, until it lands: on a busy machine
   * a write is slow rather than lost, and an abandoned one would leave the file
   * nowhere after a restart. After a few stalls of its Blob value the bytes go as a
   * copy instead. Writes run one after another, so a large file's write never eats
   * into the time of the small one queued behind it.
   */
  storeTarnwellFile(file: TarnwellFile, stub: TarnwellFileStub): Promise<void> {
    return pendingWrites.track(this.writeQueue.run(() => this.storeUntilLanded(file, stub)));
  }

  private async storeUntilLanded(file: TarnwellFile, stub: TarnwellFileStub): Promise<void> {
    const record = buildFileRecord(file, stub, file, Date.now());
    let stalls = 0;
    for (;;) {
      const asBlob = blobValuesEnabled() && stalls < BLOB_STALL_ATTEMPTS;
      const limit = Math.min(writeStallLimitMs(file.size) * 2 ** stalls, MAX_STALL_LIMIT_MS);
      try {
        if (stalls > 0 && (await this.readRecord(file.fileId).catch(() => null))) return;
        const value = asBlob ? record : { ...record, data: await inMemoryCopy(file) };
        await this.writeRecord(value, 'add', asBlob && this.blobWriteWorks ? undefined : limit);
        if (!asBlob) return;
      } catch (error) {
        if (asBlob && isBlobRefusal(error)) {
          disableBlobValues(REFUSED_WARNING);
          continue;
        }
        if (isStoreOutOfReach(error)) {
          await reachStoreAgain(error, `"${file.name}" (${file.fileId})`);
          continue;
        }
        // A stalled add that landed after all is the file stored.
        if (stalls > 0 && (error as { name?: unknown }).name === 'ConstraintError') return;
        if (!(error instanceof StalledWriteError || error instanceof TimeoutError)) throw error;
        stalls += 1;
        console.warn(
          `[fileStorage] write of "${file.name}" (${file.fileId}) stalled after ${limit}ms; writing it again (attempt ${stalls + 1})`,
        );
        continue;
      }
      this.blobWriteWorks = true;
      if (!this.blobReadBackWorks) await this.verifyReadBack(file);
      return;
    }
  }

  /**
   * Stores several records in one transaction, so a chain of linked versions lands
   * whole or not at all: an interruption never leaves some of them behind as
   * unrelated first versions. Blob values only once this browser has stored one,
   * as a stalled Blob write could not be retried inside the shared transaction.
   */
  storeTarnwellFilesTogether(files: TarnwellFile[], stubs: TarnwellFileStub[]): Promise<void> {
    return pendingWrites.track(this.writeQueue.run(() => this.storeTogether(files, stubs)));
  }

  private async storeTogether(files: TarnwellFile[], stubs: TarnwellFileStub[]): Promise<void> {
    const now = Date.now();
    const asBlobs = blobValuesEnabled() && this.blobWriteWorks;
    const records = await Promise.all(
      files.map(async (file, index) =>
        buildFileRecord(
          file,
          stubs[index] ?? { id: file.fileId },
          asBlobs ? file : await inMemoryCopy(file),
          now,
        ),
      ),
    );
    const { done } = await this.issueReachingStore(records, `${records.length} linked versions`);
    await done;
  }

  /** Issues the writes, opening the store again for as long as it cannot be reached. */
  private async issueReachingStore(
    records: FileRecord[],
    what: string,
  ): Promise<{ transaction: IDBTransaction; done: Promise<void> }> {
    for (;;) {
      try {
        return await this.issueWrites(records, 'add');
      } catch (error) {
        if (!isStoreOutOfReach(error)) throw error;
        await reachStoreAgain(error, what);
      }
    }
  }

  private async verifyReadBack(file: TarnwellFile): Promise<void> {
    const stored = await this.readRecord(file.fileId).catch(() => null);
    if (!stored) return;
    try {
      if (isBlob(stored.data)) await withTimeout(probeBlob(stored.data), READ_PROBE_LIMIT_MS, 'probe');
      this.blobReadBackWorks = true;
      return;
    } catch (error) {
      if (error instanceof TimeoutError) {
        console.warn(
          `[fileStorage] readability probe for ${file.fileId} did not answer in ${READ_PROBE_LIMIT_MS}ms`,
        );
        return;
      }
    }
    disableBlobValues(UNREADABLE_WARNING);
    try {
      await this.writeRecord({ ...stored, data: await inMemoryCopy(file) }, 'put');
    } catch (error) {
      console.error(`[fileStorage] could not rewrite ${file.fileId} as an in-memory copy:`, error);
    }
  }

  /** Probes a record's Blob value once per page; an unreadable one is reported and remembered. */
  private async audit(record: FileRecord): Promise<boolean> {
    if (this.unreadable.has(record.id)) return false;
    if (this.audited.has(record.id) || !isBlob(record.data)) return true;
    this.audited.add(record.id);
    try {
      await probeBlob(record.data);
    } catch (error) {
      this.markUnreadable(record, error);
      return false;
    }
    this.blobReadBackWorks = true;
    if (!blobValuesEnabled()) void this.rescue(record);
    return true;
  }

  private markUnreadable(record: FileRecord, error: unknown): void {
    disableBlobValues(UNREADABLE_WARNING);
    this.unreadable.add(record.id);
    console.error(`[fileStorage] stored data for "${record.name}" (${record.id}) cannot be read:`, error);
    for (const listener of [...this.listeners]) listener(record.id, record.name ?? record.id);
  }

  private async rescue(record: FileRecord): Promise<void> {
    try {
      const data = await withTimeout(idbSeam().readBytes(record.data as Blob), READ_PROBE_LIMIT_MS, 'rescue');
      await this.writeRecord({ ...record, data }, 'put');
      console.info(`[fileStorage] rescued "${record.name}" (${record.id}) as an in-memory copy`);
    } catch (error) {
      if (error instanceof TimeoutError) return;
      console.error(`[fileStorage] could not rescue ${record.id}:`, error);
    }
  }

  async getTarnwellFile(id: string): Promise<TarnwellFile | null> {
    if (this.unreadable.has(id)) return null;
    const record = await this.readRecord(id);
    if (!record?.data) return null;
    if (!(await this.audit(record))) return null;
    return this.fileOf(record);
  }

  private fileOf(record: FileRecord & { data: Blob | ArrayBuffer }): TarnwellFile {
    const { id, data } = record;
    const name = record.name ?? id;
    const type = record.type ?? '';
    const lastModified = record.lastModified ?? Date.now();
    const matches =
      typeof File !== 'undefined' &&
      data instanceof File &&
      data.name === name &&
      data.type === type &&
      data.lastModified === lastModified;
    const file = matches ? data : new File([bytesOf(data)], name, { type, lastModified });
    // The record knows the file's size: asking the stored file costs WebKit a synchronous round trip.
    const quickKey =
      typeof record.size === 'number' ? createQuickKey({ name, size: record.size, lastModified }) : undefined;
    return toTarnwellFile(file, id, quickKey);
  }

  /**
   * The stored leaves the ids stand for, each record read once, all in one
   * transaction: the records themselves and, for an id that is missing or no
   * longer a leaf, the leaves of the chain it names. Listing every record would
   * read every Blob value in the store. No bytes are read here: `readable` probes
   * a Blob value when the caller is ready for it.
   */
  async getLeavesFor(ids: string[]): Promise<StoredLeaf[]> {
    const now = Date.now();
    const { store } = await this.transaction('readonly');
    const isLeaf = (record: Partial<FileRecord> | undefined): record is FileRecord =>
      record !== undefined && isListableRecord(record) && record.isLeaf !== false;
    const records = new Map<string, FileRecord>();
    const keep = (record: Partial<FileRecord> | undefined) => {
      if (isLeaf(record)) records.set(record.id, record);
    };
    const direct = await Promise.all(ids.map((id) => requestResult(store.get(id))));
    (direct as Array<FileRecord | undefined>).forEach(keep);
    const chains = ids.filter((id) => !records.has(id));
    if (chains.length > 0) {
      const byChain = store.index('originalFileId');
      const found = await Promise.all(chains.map((id) => requestResult(byChain.getAll(id))));
      (found.flat() as FileRecord[]).forEach(keep);
    }
    // In key order, as a listing gives them: equal versions of a chain resolve alike.
    const leaves = [...records.values()].sort(byKey);
    void this.sortThumbnails(leaves, now);
    return leaves.map((record) => {
      const stub = recordToStub(record, now);
      let probe: Promise<boolean> | undefined;
      return {
        stub: this.unreadable.has(record.id) ? { ...stub, dataUnavailable: true } : stub,
        file: record.data ? this.fileOf(record) : null,
        readable: () => (probe ??= record.data ? this.audit(record) : Promise.resolve(false)),
      };
    });
  }

  async getTarnwellFiles(ids: string[]): Promise<TarnwellFile[]> {
    const files = await Promise.all(ids.map((id) => this.getTarnwellFile(id)));
    return files.filter((file): file is TarnwellFile => file !== null);
  }

  async getTarnwellFileStub(id: string): Promise<TarnwellFileStub | null> {
    const record = await this.readRecord(id);
    if (!record) return null;
    const readable = await this.audit(record);
    const stub = recordToStub(record);
    return readable ? stub : { ...stub, dataUnavailable: true };
  }

  private async listStubs(keep: (record: FileRecord) => boolean): Promise<TarnwellFileStub[]> {
    const now = Date.now();
    const records = (await this.readAllRecords()).filter(
      (record) => isListableRecord(record) && keep(record),
    );
    void this.sortThumbnails(records, now);
    return records.map((record) => {
      const stub = recordToStub(record, now);
      return this.unreadable.has(record.id) ? { ...stub, dataUnavailable: true } : stub;
    });
  }

  getAllTarnwellFileStubs(): Promise<TarnwellFileStub[]> {
    return this.listStubs(() => true);
  }

  getLeafTarnwellFileStubs(): Promise<TarnwellFileStub[]> {
    return this.listStubs((record) => record.isLeaf !== false);
  }

  async getHistoryChainStubs(originalFileId: string): Promise<TarnwellFileStub[]> {
    const chain = await this.listStubs((record) => (record.originalFileId ?? record.id) === originalFileId);
    return chain.sort((a, b) => (a.versionNumber ?? 1) - (b.versionNumber ?? 1));
  }

  /** Renews thumbnails past half their life and clears expired ones, after the list is answered. */
  private async sortThumbnails(records: FileRecord[], now: number): Promise<void> {
    const writable = records.filter(
      (record) =>
        record.thumbnail && !this.unwritable.has(record.id) && (!isBlob(record.data) || blobValuesEnabled()),
    );
    const age = (record: FileRecord) => now - (record.thumbnailStoredAt ?? 0);
    const renew = writable.filter(
      (record) => age(record) >= THUMBNAIL_RENEW_AGE_MS && age(record) < THUMBNAIL_LIFETIME_MS,
    );
    const expire = writable.filter((record) => age(record) >= THUMBNAIL_LIFETIME_MS);
    await Promise.resolve();
    if (renew.length > 0) {
      await this.rewriteBatch(
        renew.map((record) => ({ ...record, thumbnailStoredAt: now })),
        true,
      ).catch((error: unknown) => console.warn('[fileStorage] thumbnail TTL bump failed', error));
    }
    if (expire.length > 0) {
      await this.rewriteBatch(
        expire.map((record) => omitFields(record, ['thumbnail', 'thumbnailStoredAt']) as FileRecord),
        false,
      ).catch((error: unknown) => console.warn('[fileStorage] thumbnail expire failed', error));
    }
  }

  private async rewriteBatch(records: FileRecord[], renewing: boolean): Promise<void> {
    const { transaction, store } = await this.transaction('readwrite');
    const seam = idbSeam();
    const done = seam.completion(transaction);
    for (const record of records) {
      try {
        const request = seam.write(store, record, 'put');
        request.addEventListener('error', (event) => {
          // One refused record must not abort the others.
          event.preventDefault();
          event.stopPropagation();
          this.unwritable.add(record.id);
          if (renewing)
            console.warn(`[fileStorage] thumbnail TTL bump skipped for ${record.id}:`, request.error);
        });
      } catch (error) {
        this.unwritable.add(record.id);
        if (renewing)
          console.warn(`[fileStorage] thumbnail TTL bump could not be issued for ${record.id}:`, error);
      }
    }
    await done;
  }

  /** Read, change and write one record in one transaction; a refused Blob value is rewritten in memory. */
  private async updateRecord(
    id: string,
    change: (record: FileRecord) => FileRecord,
    failure: string,
  ): Promise<boolean> {
    try {
      const { transaction, store } = await this.transaction('readwrite');
      const seam = idbSeam();
      const done = seam.completion(transaction);
      const record = (await requestResult(store.get(id))) as FileRecord | undefined;
      if (!record) {
        await done;
        return false;
      }
      const updated = change(record);
      try {
        seam.write(store, updated, 'put');
      } catch (error) {
        done.catch(() => undefined);
        if (!isBlobRefusal(error) || !isBlob(updated.data)) throw error;
        disableBlobValues(REFUSED_WARNING);
        await this.writeRecord({ ...updated, data: await inMemoryCopy(updated.data) }, 'put');
        return true;
      }
      await done;
      return true;
    } catch (error) {
      console.error(failure, error);
      return false;
    }
  }

  updateThumbnail(id: string, thumbnail: string): Promise<boolean> {
    return this.updateRecord(
      id,
      (record) => ({ ...record, thumbnail, thumbnailStoredAt: Date.now() }),
      'Failed to update thumbnail:',
    );
  }

  markFileAsProcessed(id: string): Promise<boolean> {
    return this.updateRecord(
      id,
      (record) => ({ ...record, isLeaf: false }),
      'Failed to mark file as processed:',
    );
  }

  markFileAsLeaf(id: string): Promise<boolean> {
    return this.updateRecord(id, (record) => ({ ...record, isLeaf: true }), 'Failed to mark file as leaf:');
  }

  updateFileMetadata(id: string, fields: Partial<TarnwellFileStub>): Promise<boolean> {
    const { thumbnailUrl } = fields;
    const rest = omitFields(fields, ['thumbnailUrl', 'processedFile', 'blobUrl']);
    return this.updateRecord(
      id,
      (record) => ({
        ...record,
        ...rest,
        id: record.id,
        fileId: record.fileId,
        ...(thumbnailUrl ? { thumbnail: thumbnailUrl, thumbnailStoredAt: Date.now() } : {}),
      }),
      'Failed to update file metadata:',
    );
  }

  /**
   * Marks records as older versions in one transaction: one transaction each kept a run
   * of 50 files waiting for 50 commits in turn. Should the batch fail, each is tried on its
   * own. Answers the ids left unmarked.
   */
  private async markAllAsProcessed(ids: readonly string[]): Promise<string[]> {
    if (ids.length === 0) return [];
    try {
      const { transaction, store } = await this.transaction('readwrite');
      const seam = idbSeam();
      const done = seam.completion(transaction);
      const records = (await Promise.all(ids.map((id) => requestResult(store.get(id))))) as Array<
        FileRecord | undefined
      >;
      try {
        for (const record of records) if (record) seam.write(store, { ...record, isLeaf: false }, 'put');
      } catch (error) {
        done.catch(() => undefined);
        transaction.abort();
        throw error;
      }
      await done;
      return ids.filter((_, index) => !records[index]);
    } catch (error) {
      console.warn('Marking the inputs as older versions together failed; marking them one by one:', error);
      const marked = await Promise.all(ids.map((id) => this.markFileAsProcessed(id)));
      return ids.filter((_, index) => !marked[index]);
    }
  }

  /**
   * Marks the inputs as older versions and adds the outputs in one transaction: a save
   * waited for two commits in turn, and an interruption between them left the file with
   * no current version. Only once this browser has stored a Blob value, as a write that
   * stalls could not be retried inside the shared transaction. False when it did not
   * land; the caller then takes the step-by-step road with its own defences.
   */
  private replaceTogether(
    inputIds: string[],
    files: TarnwellFile[],
    stubs: TarnwellFileStub[],
  ): Promise<boolean> {
    if (!blobValuesEnabled() || !this.blobWriteWorks) return Promise.resolve(false);
    return pendingWrites.track(
      this.writeQueue.run(async () => {
        try {
          const { transaction, store } = await this.transaction('readwrite');
          const seam = idbSeam();
          const done = seam.completion(transaction);
          done.catch(() => undefined);
          const inputs = (await Promise.all(inputIds.map((id) => requestResult(store.get(id))))) as Array<
            FileRecord | undefined
          >;
          const now = Date.now();
          try {
            for (const record of inputs) if (record) seam.write(store, { ...record, isLeaf: false }, 'put');
            files.forEach((file, index) =>
              seam.write(store, buildFileRecord(file, stubs[index] ?? { id: file.fileId }, file, now), 'add'),
            );
          } catch (error) {
            transaction.abort();
            throw error;
          }
          await done;
          inputIds.forEach((id, index) => {
            if (!inputs[index]) console.warn(`Failed to mark file ${id} as processed:`, id);
          });
          return true;
        } catch (error) {
          console.warn(
            'Storing the new versions with their parents marked failed; storing them step by step:',
            error,
          );
          return false;
        }
      }),
    );
  }

  /**
   * Marks the inputs as older versions when the outputs are versions, then stores the
   * outputs; answers the outputs that could not be stored.
   */
  async persistVersionedOutputs(
    inputIds: string[],
    files: TarnwellFile[],
    stubs: TarnwellFileStub[],
  ): Promise<NotStored[]> {
    const versions = stubs.some((stub) => (stub.versionNumber ?? 1) !== 1);
    if (versions && (await this.replaceTogether(inputIds, files, stubs))) return [];
    if (versions) {
      for (const id of await this.markAllAsProcessed(inputIds))
        console.warn(`Failed to mark file ${id} as processed:`, id);
    }
    // A run's outputs go in one transaction; should the batch be refused, each is tried on
    // its own, so one output the database will not take costs the others nothing.
    if (files.length > 1) {
      try {
        await this.storeTarnwellFilesTogether(files, stubs);
        return [];
      } catch (error) {
        console.warn('Storing the outputs together failed; storing them one by one:', error);
      }
    }
    const refused = await Promise.all(
      files.map(async (file, index): Promise<NotStored | null> => {
        try {
          await this.storeTarnwellFile(file, stubs[index] ?? { id: file.fileId });
          return null;
        } catch (error) {
          console.error('Failed to persist output file to storage:', error);
          return { name: file.name, error };
        }
      }),
    );
    return refused.filter((entry): entry is NotStored => entry !== null);
  }

  async moveFilesToFolder(ids: string[], folderId: string | null): Promise<string[]> {
    const { transaction, store } = await this.transaction('readwrite');
    const done = idbSeam().completion(transaction);
    const moved: string[] = [];
    for (const id of ids) {
      const record = (await requestResult(store.get(id))) as FileRecord | undefined;
      if (!record) continue;
      idbSeam().write(store, { ...record, folderId }, 'put');
      moved.push(id);
    }
    await done.catch((error: unknown) => {
      throw error instanceof Error ? error : new Error('Move transaction aborted');
    });
    return moved;
  }

  async clearFolderForFiles(folderIds: string[]): Promise<number> {
    const { transaction, store } = await this.transaction('readwrite');
    const done = idbSeam().completion(transaction);
    let count = 0;
    for (const folderId of folderIds) {
      const records = (await requestResult(store.index('folderId').getAll(folderId))) as FileRecord[];
      for (const record of records) {
        idbSeam().write(store, { ...record, folderId: null }, 'put');
        count += 1;
      }
    }
    await done.catch((error: unknown) => {
      throw error instanceof Error ? error : new Error('Clear folder transaction aborted');
    });
    return count;
  }

  async orphanedAncestorIds(ids: string[]): Promise<string[]> {
    const records = await this.readAllRecords();
    return orphanedAncestorIds(records, ids);
  }

  async deleteTarnwellFile(id: string): Promise<void> {
    await this.deleteMultipleTarnwellFiles([id]);
  }

  async deleteMultipleTarnwellFiles(ids: string[]): Promise<void> {
    const { transaction, store } = await this.transaction('readwrite');
    const done = idbSeam().completion(transaction);
    for (const id of ids) store.delete(id);
    await done;
  }

  async clearAll(): Promise<void> {
    const { transaction, store } = await this.transaction('readwrite');
    const done = idbSeam().completion(transaction);
    store.clear();
    await done;
  }

  async getStorageStats(): Promise<StorageStats> {
    try {
      const records = await this.readAllRecords();
      const used = records.reduce((sum, record) => sum + (record.size ?? 0), 0);
      const estimate = await globalThis.navigator?.storage?.estimate?.().catch(() => undefined);
      const quota = estimate?.quota;
      return { used, fileCount: records.length, quota, available: quota === undefined ? 0 : quota - used };
    } catch (error) {
      console.warn('Could not get storage stats:', error);
      return { used: 0, available: 0, fileCount: 0 };
    }
  }

  async createBlobUrl(id: string): Promise<string | null> {
    const file = await this.getTarnwellFile(id);
    return file ? URL.createObjectURL(file) : null;
  }

  isThumbnailFresh(record: Pick<FileRecord, 'thumbnail' | 'thumbnailStoredAt'>): boolean {
    return isThumbnailFresh(record);
  }
}

/** The page's one storage service. */
export const fileStorage = new FileStorage();
