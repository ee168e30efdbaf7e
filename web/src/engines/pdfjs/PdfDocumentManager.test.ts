import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import type { PdfjsLibrary } from './pdfjsLibrary';
import { PdfDocumentManager, PdfOpenTimeout } from './PdfDocumentManager';

interface FakeTask {
  params: Record<string, unknown>;
  resolve: (document: unknown) => void;
  reject: (error: Error) => void;
  destroy: ReturnType<typeof vi.fn>;
}

function fakeDocument() {
  return { destroy: vi.fn(async () => undefined) };
}

function fakeLibrary(autoOpen = true) {
  const tasks: FakeTask[] = [];
  const library = {
    getDocument(params: Record<string, unknown>) {
      let resolve!: (document: unknown) => void;
      let reject!: (error: Error) => void;
      const promise = new Promise((res, rej) => {
        resolve = res;
        reject = rej;
      });
      const task = { params, resolve, reject, destroy: vi.fn(async () => undefined) };
      tasks.push(task);
      if (autoOpen) resolve(fakeDocument());
      return { promise, destroy: task.destroy };
    },
  } as unknown as PdfjsLibrary;
  return { tasks, load: () => Promise.resolve(library) };
}

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe('PdfDocumentManager', () => {
  it('opens with safe defaults, own-origin resources and a copy of the bytes', async () => {
    const { tasks, load } = fakeLibrary();
    const manager = new PdfDocumentManager(load);
    const bytes = new Uint8Array([37, 80, 68, 70]).buffer;
    await manager.createDocument(bytes);
    const params = tasks[0]!.params;
    expect(params).toMatchObject({
      disableAutoFetch: true,
      disableStream: true,
      stopAtErrors: false,
      verbosity: 0,
      isEvalSupported: false,
      cMapUrl: new URL('/pdfjs/cmaps/', document.baseURI).href,
      standardFontDataUrl: new URL('/pdfjs/standard_fonts/', document.baseURI).href,
      wasmUrl: new URL('/pdfjs/wasm/', document.baseURI).href,
      iccUrl: new URL('/pdfjs/iccs/', document.baseURI).href,
    });
    const data = params.data as Uint8Array;
    expect([...data]).toEqual([37, 80, 68, 70]);
    expect(data.buffer).not.toBe(bytes);
  });

  it('makes an eleventh open wait until a document is destroyed', async () => {
    const { load } = fakeLibrary();
    const manager = new PdfDocumentManager(load);
    const open = await Promise.all(
      Array.from({ length: 10 }, () => manager.createDocument(new ArrayBuffer(1))),
    );
    let eleventh = false;
    const waiting = manager.createDocument(new ArrayBuffer(1)).then((document) => {
      eleventh = true;
      return document;
    });
    await vi.advanceTimersByTimeAsync(1000);
    expect(eleventh).toBe(false);
    expect(manager.getWorkerStats()).toEqual({ active: 10, max: 10, total: 10 });
    await manager.destroyDocument(open[0]!);
    await vi.advanceTimersByTimeAsync(100);
    await waiting;
    expect(eleventh).toBe(true);
    expect(manager.getWorkerStats()).toEqual({ active: 10, max: 10, total: 11 });
  });

  it('fails a waiting open with CANCELLED when its signal aborts', async () => {
    const { load } = fakeLibrary();
    const manager = new PdfDocumentManager(load);
    manager.setMaxWorkers(1);
    await manager.createDocument(new ArrayBuffer(1));
    const controller = new AbortController();
    const waiting = manager.createDocument(new ArrayBuffer(1), { signal: controller.signal });
    const outcome = expect(waiting).rejects.toThrow('CANCELLED');
    controller.abort();
    await vi.advanceTimersByTimeAsync(100);
    await outcome;
  });

  it('counts a document destroyed twice once', async () => {
    const { load } = fakeLibrary();
    const manager = new PdfDocumentManager(load);
    const first = await manager.createDocument(new ArrayBuffer(1));
    await manager.createDocument(new ArrayBuffer(1));
    await manager.destroyDocument(first);
    await manager.destroyDocument(first);
    expect(manager.getWorkerStats().active).toBe(1);
    expect(first.destroy).toHaveBeenCalledOnce();
  });

  it.each([
    [0, 1],
    [-3, 1],
    [7, 7],
    [15, 15],
    [40, 15],
  ])('clamps setMaxWorkers(%i) to %i', (asked, kept) => {
    const manager = new PdfDocumentManager(fakeLibrary().load);
    manager.setMaxWorkers(asked);
    expect(manager.getWorkerStats().max).toBe(kept);
  });

  it('times out a slow open, destroys its task, and destroys the document when it opens late', async () => {
    const { tasks, load } = fakeLibrary(false);
    const manager = new PdfDocumentManager(load);
    const opening = manager.createDocument(new ArrayBuffer(1), { openTimeoutMs: 500 });
    const outcome = expect(opening).rejects.toThrow(new PdfOpenTimeout(500).message);
    await vi.advanceTimersByTimeAsync(500);
    await outcome;
    expect(tasks[0]!.destroy).toHaveBeenCalled();
    const late = fakeDocument();
    tasks[0]!.resolve(late);
    await vi.advanceTimersByTimeAsync(0);
    expect(late.destroy).toHaveBeenCalled();
    expect(manager.getWorkerStats().active).toBe(0);
  });

  it('destroys everything on an emergency cleanup', async () => {
    const { load } = fakeLibrary();
    const manager = new PdfDocumentManager(load);
    const documents = await Promise.all([manager.createDocument('/a.pdf'), manager.createDocument('/b.pdf')]);
    manager.emergencyCleanup();
    expect(manager.getWorkerStats().active).toBe(0);
    for (const document of documents) expect(document.destroy).toHaveBeenCalled();
  });

  it('retries loading the library after a failure', async () => {
    const { load } = fakeLibrary();
    const library = vi.fn().mockRejectedValueOnce(new Error('chunk failed')).mockImplementation(load);
    const manager = new PdfDocumentManager(library);
    await expect(manager.createDocument(new ArrayBuffer(1))).rejects.toThrow('chunk failed');
    await expect(manager.createDocument(new ArrayBuffer(1))).resolves.toBeDefined();
  });
});
