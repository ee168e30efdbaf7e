// The browser file store against bare IndexedDB in the same page: storing a
// 100 MiB file and reading all its bytes back, through the store (its Blob
// defences included) and as a bare add and get of the same Blob.
import { toTarnwellFile } from '../src/files/model/tarnwellFile';
import { fileStorage } from '../src/files/store';

const SIZE = 100 * 1024 * 1024;
const RUNS = 5;
const BARE_DATABASE = 'vq-bench-bare-store';

function median(values: number[]): number {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)]!;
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
  const stored = toTarnwellFile(file, id);
  await fileStorage.storeTarnwellFile(stored, {
    id,
    name: file.name,
    size: file.size,
    type: file.type,
    lastModified: file.lastModified,
    quickKey: stored.quickKey,
    isLeaf: true,
    createdAt: Date.now(),
    versionNumber: 1,
    originalFileId: id,
    toolHistory: [],
  });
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
  const bareMs = median(bare);
  const oursMs = median(ours);
  return {
    runs: RUNS,
    bareMs: Math.round(bareMs),
    storeMs: Math.round(oursMs),
    ratio: +(oursMs / bareMs).toFixed(2),
  };
}
