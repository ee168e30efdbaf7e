// Copies of a large file's bytes made by a worker: a blob of bytes, the bytes of a blob,
// a blob copied into memory. Made on the page, even a few megabytes at a time, each step
// held the window for 200–400 ms on a busy machine (the first touches of fresh memory),
// and a file of a hundred megabytes took dozens of them. Bytes cross to the worker and
// back moved, not copied; a blob crosses as a reference to the same memory.
import { blobInSteps, STEP_BYTES } from './inSteps';

export type BytesRequest = { id: number } & (
  | { kind: 'blob'; buffer: ArrayBuffer; offset: number; length: number; type: string }
  | { kind: 'read'; blob: Blob }
  | { kind: 'copy'; blob: Blob; pieceBytes: number }
);

export type BytesReply = { id: number } & (
  { blob: Blob } | { bytes: ArrayBuffer } | { error: string; buffer?: ArrayBuffer }
);

/** A worker that cannot start (no workers, a refused script) leaves the work to the page. */
class WorkerUnavailable extends Error {}

interface Waiting {
  resolve: (reply: BytesReply) => void;
  reject: (error: Error) => void;
}

let worker: Promise<Worker> | null = null;
let failed = false;
let nextId = 1;
const waiting = new Map<number, Waiting>();

function stop(): void {
  const stopping = worker;
  worker = null;
  void stopping?.then(
    (started) => started.terminate(),
    () => undefined,
  );
}

/**
 * The worker, once it has said it runs: nothing is moved to a worker whose script may
 * never load, as bytes moved there would be lost with it.
 */
function started(): Promise<Worker> {
  if (failed || typeof Worker === 'undefined') return Promise.reject(new WorkerUnavailable());
  worker ??= new Promise<Worker>((resolve, reject) => {
    let running = false;
    let created: Worker;
    try {
      created = new Worker(new URL('./bytesWorker.ts', import.meta.url), { type: 'module' });
    } catch {
      failed = true;
      reject(new WorkerUnavailable());
      return;
    }
    created.onmessage = (event: MessageEvent<BytesReply | 'ready'>) => {
      if (event.data === 'ready') {
        running = true;
        resolve(created);
        return;
      }
      const entry = waiting.get(event.data.id);
      waiting.delete(event.data.id);
      // Files come seldom: the worker's thread and heap are not kept between them.
      if (waiting.size === 0) stop();
      entry?.resolve(event.data);
    };
    created.onerror = (event) => {
      event.preventDefault();
      created.terminate();
      worker = null;
      if (!running) {
        failed = true;
        reject(new WorkerUnavailable());
        return;
      }
      const stranded = [...waiting.values()];
      waiting.clear();
      for (const entry of stranded) entry.reject(new Error(event.message || 'The bytes worker ended'));
    };
  });
  return worker;
}

async function ask(request: BytesRequest, transfer: Transferable[] = []): Promise<BytesReply> {
  const running = await started();
  return new Promise((resolve, reject) => {
    waiting.set(request.id, { resolve, reject });
    try {
      running.postMessage(request, transfer);
    } catch (error) {
      waiting.delete(request.id);
      if (waiting.size === 0) stop();
      reject(error instanceof Error ? error : new Error(String(error)));
    }
  });
}

function replyError(reply: BytesReply): Error {
  return new Error('error' in reply ? reply.error : 'The bytes worker answered nothing');
}

/**
 * A blob of `bytes`, made by the worker: `bytes`' buffer is moved there and is empty
 * afterwards. Where no worker runs, it is made on the page in steps.
 */
export async function blobOfBytes(bytes: Uint8Array, type: string): Promise<Blob> {
  const { buffer, byteOffset: offset, byteLength: length } = bytes;
  if (length <= STEP_BYTES) return blobInSteps(bytes, type);
  let reply: BytesReply;
  try {
    reply = await ask({ id: nextId++, kind: 'blob', buffer: buffer as ArrayBuffer, offset, length, type }, [
      buffer as ArrayBuffer,
    ]);
  } catch (error) {
    // Not moved (no worker, a buffer that cannot move): the bytes are still here.
    if (error instanceof WorkerUnavailable || bytes.byteLength === length) return blobInSteps(bytes, type);
    throw error;
  }
  if ('blob' in reply) return reply.blob;
  // The worker hands the bytes back with its error.
  if ('error' in reply && reply.buffer)
    return blobInSteps(new Uint8Array(reply.buffer, offset, length), type);
  throw replyError(reply);
}

/** The bytes of `blob`, read by the worker; null where no worker runs. */
export async function readInWorker(blob: Blob): Promise<ArrayBuffer | null> {
  let reply: BytesReply;
  try {
    reply = await ask({ id: nextId++, kind: 'read', blob });
  } catch (error) {
    if (error instanceof WorkerUnavailable) return null;
    throw error;
  }
  if ('bytes' in reply) return reply.bytes;
  throw replyError(reply);
}

/** A copy of `blob` held in memory, made by the worker a piece at a time; null where no worker runs. */
export async function copyInWorker(blob: Blob, pieceBytes: number): Promise<Blob | null> {
  let reply: BytesReply;
  try {
    reply = await ask({ id: nextId++, kind: 'copy', blob, pieceBytes });
  } catch (error) {
    if (error instanceof WorkerUnavailable) return null;
    throw error;
  }
  if ('blob' in reply) return reply.blob;
  throw replyError(reply);
}
