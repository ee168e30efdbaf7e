// The file model and its browser store against bare IndexedDB in the same page:
// storing a 100 MiB file and reading all its bytes back, through the store (its
// Blob defences included) and as a bare add and get of the same Blob; and adding
// 50 PDFs until their stubs are in the workbench, against a bare loop that reads
// each into memory and adds it as a Blob; and restoring 20 stored files into a
// fresh workbench from the tab's open-file record, as a reload does, against bare
// reads of the same 20 records from the same store (alternating which goes first).
import { FifoLock } from '../src/files/model/addLock';
import { createFileActions } from '../src/files/model/fileActions';
import { FileStateStore } from '../src/files/model/fileStateStore';
import { HydrationQueue } from '../src/files/model/hydrationQueue';
import { FileLifecycle } from '../src/files/model/lifecycle';
import type { TarnwellFile } from '../src/files/model/types';
import { restoreOpenFiles } from '../src/files/restore/restoreOpenFiles';
import { defaultWorkbenchBridge } from '../src/files/restore/WorkbenchBridge';
import { OPEN_FILE_RECORD_KEY, writeOpenFileRecord } from '../src/files/restore/openFileRecord';
import { fileStorage, type StoredLeaf } from '../src/files/store';
import { FILES_DATABASE_CONFIG, FILES_STORE } from '../src/files/store/databases';
import { storeFile } from './filesStoreChecks';

const SIZE = 100 * 1024 * 1024;
const RUNS = 5;
const BARE_DATABASE = 'vq-bench-bare-store';

function median(values: number[]): number {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)]!;
}

/** The medians of both sides and their ratio; `key` names our side's figure. */
function compared(bare: number[], ours: number[], key: string) {
  const bareMs = median(bare);
  const oursMs = median(ours);
  return {
    runs: RUNS,
    bareMs: Math.round(bareMs),
    [key]: Math.round(oursMs),
    ratio: +(oursMs / bareMs).toFixed(2),
  };
}

function request<T>(work: IDBRequest<T>): Promise<T> {
  return new Promise((resolve, reject) => {
    work.onsuccess = () => resolve(work.result);
    work.onerror = () => reject(work.error ?? new Error('request failed'));
  });
}

async function bareDatabase(): Promise<IDBDatabase> {
  const open = indexedDB.open(BARE_DATABASE, 1);
  open.onupgradeneeded = () => open.result.createObjectStore('files', { keyPath: 'id' });
  return request(open);
}

async function bareRound(database: IDBDatabase, file: File, id: string): Promise<number> {
  const written = database.transaction('files', 'readwrite');
  written.objectStore('files').add({ id, data: file });
  await new Promise<void>((resolve, reject) => {
    written.oncomplete = () => resolve();
    written.onabort = () => reject(written.error ?? new Error('write aborted'));
  });
  const record = await request(database.transaction('files').objectStore('files').get(id));
  return ((await (record as { data: Blob }).data.arrayBuffer()) as ArrayBuffer).byteLength;
}

async function storeRound(file: File, id: string): Promise<number> {
  await storeFile(file, id);
  const back = await fileStorage.getTarnwellFile(id);
  return (await back!.arrayBuffer()).byteLength;
}

async function timed(work: () => Promise<number>): Promise<number> {
  const start = performance.now();
  const length = await work();
  if (length !== SIZE) throw new Error(`${length} bytes came back, not ${SIZE}`);
  return performance.now() - start;
}

export async function benchLargeStore() {
  const bytes = new Uint8Array(SIZE);
  for (let i = 0; i < bytes.length; i++) bytes[i] = (i * 31) & 0xff;
  const file = new File([bytes], 'scan.pdf', { type: 'application/pdf', lastModified: 1_700_000_000_000 });
  const database = await bareDatabase();
  const bare: number[] = [];
  const ours: number[] = [];
  try {
    // Alternating, so that a busy moment of the machine falls on both.
    for (let run = 0; run < RUNS; run++) {
      bare.push(await timed(() => bareRound(database, file, `bare-${run}`)));
      ours.push(await timed(() => storeRound(file, `store-${run}`)));
    }
  } finally {
    database.close();
    await request(indexedDB.deleteDatabase(BARE_DATABASE)).catch(() => undefined);
    for (let run = 0; run < RUNS; run++) await fileStorage.deleteTarnwellFile(`store-${run}`);
  }
  return compared(bare, ours, 'storeMs');
}

const ADDED = 50;

function smallPdf(index: number): File {
  // A one-page PDF padded to about 200 KiB, each with its own name and bytes.
  const padding = `% ${'x'.repeat(1000)}\n`.repeat(200);
  const text = `%PDF-1.7\n${padding}1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n2 0 obj\n<< /Type /Pages /Kids [3 0 R] /Count 1 >>\nendobj\n3 0 obj\n<< /Type /Page /Parent 2 0 R /MediaBox [0 0 ${200 + index} 200] >>\nendobj\ntrailer\n<< /Root 1 0 R >>\n%%EOF\n`;
  return new File([text], `file-${index}.pdf`, {
    type: 'application/pdf',
    lastModified: 1_700_000_000_000 + index,
  });
}

async function bareAdds(database: IDBDatabase, files: File[], run: number): Promise<void> {
  for (const [index, file] of files.entries()) {
    const bytes = await file.arrayBuffer();
    const written = database.transaction('files', 'readwrite');
    written.objectStore('files').add({ id: `bare-${run}-${index}`, data: new Blob([bytes]) });
    await new Promise<void>((resolve, reject) => {
      written.oncomplete = () => resolve();
      written.onabort = () => reject(written.error ?? new Error('write aborted'));
    });
  }
}

/** A file model as the page builds it, over the real store, with its own map of bytes. */
function freshModel(files: Map<string, TarnwellFile> = new Map()) {
  const store = new FileStateStore();
  const hydration = new HydrationQueue(2);
  const actions = createFileActions({
    store,
    files,
    storage: fileStorage,
    consumeStorage: fileStorage,
    lifecycle: new FileLifecycle(),
    hydration,
    lock: new FifoLock(),
    bumpRevision: () => undefined,
    confirmLargeArchive: () => Promise.resolve(true),
    promptSuppressed: new Set(),
    openUnlockPrompt: () => undefined,
  });
  return { store, actions, hydration };
}

async function modelAdds(files: File[]): Promise<string[]> {
  const { store, actions } = freshModel();
  // Metadata and thumbnails follow in the background; the figure ends when the stubs are in.
  await actions.addFiles(files, { allowDuplicates: true, skipMetadataHydration: true });
  const ids = store.getState().files.ids;
  if (ids.length !== files.length) throw new Error(`${ids.length} stubs, not ${files.length}`);
  return [...ids];
}

export async function benchAddFiles() {
  const files = Array.from({ length: ADDED }, (_, index) => smallPdf(index));
  const database = await bareDatabase();
  const bare: number[] = [];
  const ours: number[] = [];
  const added: string[] = [];
  try {
    for (let run = 0; run < RUNS; run++) {
      let start = performance.now();
      await bareAdds(database, files, run);
      bare.push(performance.now() - start);
      start = performance.now();
      added.push(...(await modelAdds(files)));
      ours.push(performance.now() - start);
    }
  } finally {
    database.close();
    await request(indexedDB.deleteDatabase(BARE_DATABASE)).catch(() => undefined);
    await fileStorage.deleteMultipleTarnwellFiles(added);
  }
  return { files: ADDED, ...compared(bare, ours, 'addFilesMs') };
}

const RESTORED = 20;

/** A map of bytes that says when it holds `count` files: restored bytes arrive in the background. */
class FilledMap extends Map<string, TarnwellFile> {
  readonly filled: Promise<void>;
  private reached: () => void = () => undefined;
  constructor(private readonly count: number) {
    super();
    this.filled = new Promise((resolve) => (this.reached = resolve));
  }
  override set(key: string, value: TarnwellFile): this {
    super.set(key, value);
    if (this.size >= this.count) this.reached();
    return this;
  }
}

/** A fresh model over the real store, ready to restore `ids` from the tab's open-file record. */
function restoringModel(ids: string[]) {
  writeOpenFileRecord({
    v: 2,
    fileIds: ids,
    selectedFileIds: [],
    workbench: 'viewer',
    activeFileId: null,
    userId: null,
  });
  const files = new FilledMap(ids.length);
  return { files, ...freshModel(files) };
}

/** Restores the files; the figure ends when their bytes are in, and the page work that follows is awaited apart. */
async function modelRestore(
  model: ReturnType<typeof restoringModel>,
  count: number,
): Promise<{ settled: () => Promise<void> }> {
  const { files, store, actions, hydration } = model;
  let leaves: StoredLeaf[] = [];
  await restoreOpenFiles({
    getState: () => store.getState(),
    subscribe: (listener) => store.subscribe(listener),
    actions,
    loadLeaves: async (wanted) => (leaves = await fileStorage.getLeavesFor(wanted)),
    bridge: defaultWorkbenchBridge,
    currentPath: () => '/',
  });
  await files.filled;
  if (store.getState().files.ids.length !== count) throw new Error('not every file came back');
  // Page metadata follows in the background; it must not run into the next bare run.
  return {
    settled: async () => {
      await Promise.all(leaves.map((leaf) => leaf.readable()));
      await new Promise((resolve) => setTimeout(resolve, 0));
      await hydration.idle();
    },
  };
}

/** The same 20 records read bare, in one transaction of a connection of its own, each made a File. */
async function bareReads(database: IDBDatabase, ids: string[]): Promise<void> {
  const records = database.transaction(FILES_STORE).objectStore(FILES_STORE);
  const read = await Promise.all(ids.map((id) => request(records.get(id))));
  for (const [index, record] of read.entries()) {
    const data = (record as { data?: Blob } | undefined)?.data;
    if (!data) throw new Error(`record ${ids[index]} is missing`);
    new File([data], ids[index]!);
  }
}

// More runs than the other figures: each takes a few milliseconds, so the page
// clock's 1 ms steps and a busy moment of the machine would decide a median of five.
const RESTORE_RUNS = 21;

export async function benchRestore() {
  const files = Array.from({ length: RESTORED }, (_, index) => smallPdf(index));
  const ids = files.map((_, index) => `restore-${index}`);
  const bare: number[] = [];
  const ours: number[] = [];
  for (const [index, file] of files.entries()) await storeFile(file, ids[index]!);
  const database = await request(indexedDB.open(FILES_DATABASE_CONFIG.name));
  try {
    const timedBare = async () => {
      const start = performance.now();
      await bareReads(database, ids);
      bare.push(performance.now() - start);
    };
    const timedRestore = async () => {
      const model = restoringModel(ids);
      const start = performance.now();
      const restored = await modelRestore(model, ids.length);
      ours.push(performance.now() - start);
      await restored.settled();
    };
    // Each side goes first in every other run, so that neither always follows the other's leftovers.
    for (let run = 0; run < RESTORE_RUNS; run++) {
      if (run % 2 === 0) {
        await timedBare();
        await timedRestore();
      } else {
        await timedRestore();
        await timedBare();
      }
    }
  } finally {
    database.close();
    sessionStorage.removeItem(OPEN_FILE_RECORD_KEY);
    await fileStorage.deleteMultipleTarnwellFiles(ids);
  }
  return { files: RESTORED, ...compared(bare, ours, 'restoreMs'), runs: RESTORE_RUNS };
}
