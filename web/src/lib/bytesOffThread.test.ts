// @vitest-environment node
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { STEP_BYTES } from './inSteps';

type Scope = {
  onmessage?: (event: { data: unknown }) => void;
  postMessage: (data: unknown, transfer?: Transferable[]) => void;
};

const workers: Array<{ terminated: boolean }> = [];

/** The worker's own script run in this process: messages cross as they would between threads. */
class InProcessWorker {
  onmessage: ((event: { data: unknown }) => void) | null = null;
  onerror: ((event: { message: string; preventDefault: () => void }) => void) | null = null;
  terminated = false;
  private scope: Scope;

  constructor() {
    workers.push(this);
    this.scope = {
      postMessage: (data, transfer = []) => {
        const moved = structuredClone(data, { transfer });
        setTimeout(() => this.onmessage?.({ data: moved }));
      },
    };
    (globalThis as unknown as { self: Scope }).self = this.scope;
    vi.resetModules();
    void import('./bytesWorker');
  }

  postMessage(data: unknown, transfer: Transferable[] = []): void {
    const moved = structuredClone(data, { transfer });
    setTimeout(() => this.scope.onmessage?.({ data: moved }));
  }

  terminate(): void {
    this.terminated = true;
  }
}

/** A worker whose script never loads. */
class RefusedWorker {
  onmessage = null;
  onerror: ((event: { message: string; preventDefault: () => void }) => void) | null = null;
  constructor() {
    workers.push({ terminated: false });
    setTimeout(() => this.onerror?.({ message: 'refused', preventDefault: () => undefined }));
  }
  /** Takes what is moved to it, as a real one does before its script fails: moved bytes are lost. */
  postMessage(data: unknown, transfer: Transferable[] = []): void {
    structuredClone(data, { transfer });
  }
  terminate(): void {}
}

/** Bytes of a file larger than a step, each byte telling its place. */
function largeBytes(): Uint8Array<ArrayBuffer> {
  const bytes = new Uint8Array(STEP_BYTES * 2 + 13);
  for (let index = 0; index < bytes.length; index += 1) bytes[index] = index % 251;
  return bytes;
}

const same = (a: ArrayBuffer, b: Uint8Array) => Buffer.from(a).equals(b);

async function freshModule() {
  vi.resetModules();
  return import('./bytesOffThread');
}

describe('large bytes moved by a worker', () => {
  beforeEach(() => {
    workers.length = 0;
  });
  afterEach(() => {
    vi.unstubAllGlobals();
  });

  it('makes the blob from moved bytes, reads and copies blobs, and ends the worker when idle', async () => {
    vi.stubGlobal('Worker', InProcessWorker);
    const { blobOfBytes, readInWorker, copyInWorker } = await freshModule();
    const bytes = largeBytes();
    const expected = bytes.slice();
    const blob = await blobOfBytes(bytes, 'application/pdf');
    // Moved, not copied on the page: the page's buffer is empty now.
    expect(bytes.byteLength).toBe(0);
    expect(blob.type).toBe('application/pdf');
    expect(same(await blob.arrayBuffer(), expected)).toBe(true);

    const read = await readInWorker(new Blob([expected]));
    expect(read && same(read, expected)).toBe(true);
    const copied = await copyInWorker(new Blob([expected], { type: 'application/pdf' }), STEP_BYTES);
    expect(copied?.type).toBe('application/pdf');
    expect(same(await copied!.arrayBuffer(), expected)).toBe(true);
    expect(workers.length).toBeGreaterThan(0);
    expect(workers.every((worker) => worker.terminated)).toBe(true);
  });

  it('fails a read of a file that changed, never answers short bytes', async () => {
    vi.stubGlobal('Worker', InProcessWorker);
    const { readInWorker } = await freshModule();
    const shrinking = new Blob([largeBytes()]);
    // The blob the worker reads comes back short, as a file cut on disk meanwhile would.
    vi.spyOn(Blob.prototype, 'arrayBuffer').mockResolvedValueOnce(new ArrayBuffer(10));
    await expect(readInWorker(shrinking)).rejects.toThrow(/changed/);
    vi.restoreAllMocks();
  });

  it('leaves the work to the page when the worker cannot start, the bytes kept', async () => {
    vi.stubGlobal('Worker', RefusedWorker);
    const { blobOfBytes, readInWorker } = await freshModule();
    const bytes = largeBytes();
    const expected = bytes.slice();
    const blob = await blobOfBytes(bytes, '');
    expect(same(await blob.arrayBuffer(), expected)).toBe(true);
    expect(await readInWorker(blob)).toBeNull();
    // Not tried again for every file.
    expect(workers).toHaveLength(1);
  });

  it('makes the blob on the page from the bytes the worker hands back when it cannot', async () => {
    vi.stubGlobal('Worker', InProcessWorker);
    const { blobOfBytes } = await freshModule();
    const bytes = largeBytes();
    const expected = bytes.slice();
    const RealBlob = Blob;
    let refused = false;
    // The worker's first blob fails (no memory there); the page's own steps succeed.
    vi.stubGlobal(
      'Blob',
      class extends RealBlob {
        constructor(parts?: BlobPart[], options?: BlobPropertyBag) {
          if (!refused && parts?.[0] instanceof Uint8Array && parts[0].byteLength > STEP_BYTES) {
            refused = true;
            throw new RangeError('Array buffer allocation failed');
          }
          super(parts, options);
        }
      },
    );
    const blob = await blobOfBytes(bytes, '');
    expect(refused).toBe(true);
    expect(same(await blob.arrayBuffer(), expected)).toBe(true);
  });
});
