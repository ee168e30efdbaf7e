import { afterEach, describe, expect, it, vi } from 'vitest';

import { WorkerThumbnailRenderer, type RendererReply, type RendererRequest } from './thumbnailRenderer';

/** A worker that answers at once, as the real one would, and records what it was sent. */
class FakeWorker {
  onmessage: ((event: MessageEvent<RendererReply>) => void) | null = null;
  onerror: ((event: ErrorEvent) => void) | null = null;
  readonly sent: RendererRequest[] = [];
  readonly open = new Set<number>();
  terminated = false;
  /** Answers held back until `fail` or `flush`. */
  hold = false;
  /** Files that do not open; the worker keeps their bytes all the same. */
  readonly broken = new Set<string>();
  private bytesOf: string | null = null;
  private held: RendererRequest[] = [];

  postMessage(request: RendererRequest): void {
    this.sent.push(request);
    if (this.hold) this.held.push(request);
    else queueMicrotask(() => this.answer(request));
  }

  terminate(): void {
    this.terminated = true;
  }

  fail(message: string): void {
    this.onerror?.({ message, preventDefault: () => undefined } as ErrorEvent);
  }

  private answer(request: RendererRequest): void {
    if (request.call === 'open') {
      if (request.bytes) this.bytesOf = request.key;
      const error =
        this.bytesOf !== request.key
          ? 'The file to draw was not sent'
          : this.broken.has(request.key)
            ? 'Not a PDF'
            : null;
      if (error) return this.onmessage?.({ data: { id: request.id, error } } as MessageEvent<RendererReply>);
      this.open.add(request.document);
    }
    if (request.call === 'close') this.open.delete(request.document);
    const reply: RendererReply =
      request.call === 'render'
        ? { id: request.id, thumbnails: request.pageNumbers.map((page) => ({ thumbnail: `page ${page}` })) }
        : { id: request.id };
    this.onmessage?.({ data: reply } as MessageEvent<RendererReply>);
  }
}

function renderer(idleMs = 1_000, borrow: () => Worker | null = () => null) {
  const workers: FakeWorker[] = [];
  const module = {} as WebAssembly.Module;
  const compiled = vi.fn(async () => module);
  const subject = new WorkerThumbnailRenderer(
    () => {
      const worker = new FakeWorker();
      workers.push(worker);
      return worker as unknown as Worker;
    },
    compiled,
    idleMs,
    borrow,
  );
  return { subject, workers, module, compiled };
}

const opens = (worker: FakeWorker) =>
  worker.sent.filter(
    (request): request is Extract<RendererRequest, { call: 'open' }> => request.call === 'open',
  );

afterEach(() => vi.useRealTimers());

describe('WorkerThumbnailRenderer', () => {
  it('sends a file and the compiled engine once, and the bytes again only when they change', async () => {
    const { subject, workers, module } = renderer();
    const bytes = new ArrayBuffer(8);
    const first = await subject.open('file-a', bytes);
    expect(await subject.render(first, [1, 2], 1, 0.8)).toEqual([
      { thumbnail: 'page 1' },
      { thumbnail: 'page 2' },
    ]);
    await subject.close(first);
    await subject.close(await subject.open('file-a', bytes));
    await subject.close(await subject.open('file-a', new ArrayBuffer(8)));
    await subject.close(await subject.open('file-b', bytes));
    expect(workers).toHaveLength(1);
    expect(
      opens(workers[0]!).map((request) => [request.key, request.bytes !== null, request.module]),
    ).toEqual([
      ['file-a', true, module],
      ['file-a', false, null],
      ['file-a', true, null],
      ['file-b', true, null],
    ]);
    expect(workers[0]!.open.size).toBe(0);
  });

  it('sends a file again after another that failed to open took its place in the worker', async () => {
    const { subject, workers } = renderer();
    const bytes = new ArrayBuffer(8);
    await subject.close(await subject.open('file-a', bytes));
    workers[0]!.broken.add('file-b');
    await expect(subject.open('file-b', new ArrayBuffer(8))).rejects.toThrow('Not a PDF');
    await subject.close(await subject.open('file-a', bytes));
    expect(opens(workers[0]!).map((request) => [request.key, request.bytes !== null])).toEqual([
      ['file-a', true],
      ['file-b', true],
      ['file-a', true],
    ]);
  });

  it('lets the worker go when nothing has been open in it for a while, and starts a new one after', async () => {
    vi.useFakeTimers();
    const { subject, workers } = renderer(1_000);
    const bytes = new ArrayBuffer(8);
    const held = await subject.open('file-a', bytes);
    await subject.close(await subject.open('file-b', bytes));
    await vi.advanceTimersByTimeAsync(5_000);
    expect(workers[0]!.terminated).toBe(false);
    await subject.close(held);
    await vi.advanceTimersByTimeAsync(999);
    expect(workers[0]!.terminated).toBe(false);
    await vi.advanceTimersByTimeAsync(1);
    expect(workers[0]!.terminated).toBe(true);
    // The new worker has neither the bytes nor the engine: both go again.
    await subject.open('file-b', bytes);
    expect(workers).toHaveLength(2);
    expect(opens(workers[1]!).map((request) => [request.bytes !== null, request.module !== null])).toEqual([
      [true, true],
    ]);
  });

  it('fails what waits on a failed worker, forgets its documents and starts afresh', async () => {
    const { subject, workers } = renderer();
    const bytes = new ArrayBuffer(8);
    const stale = await subject.open('file-a', bytes);
    workers[0]!.hold = true;
    const waiting = subject.render(stale, [1], 1, 0.8);
    workers[0]!.fail('out of memory');
    await expect(waiting).rejects.toThrow('out of memory');
    expect(workers[0]!.terminated).toBe(true);
    // Closing a document of the failed worker asks no new worker for anything.
    await subject.close(stale);
    expect(workers).toHaveLength(1);
    const fresh = await subject.open('file-a', bytes);
    expect(fresh).not.toBe(stale);
    expect(opens(workers[1]!)[0]!.bytes).not.toBeNull();
  });

  it('draws with the engine already running, compiling none, and lets its documents go there when idle', async () => {
    vi.useFakeTimers();
    const engine = new FakeWorker();
    let running = true;
    const { subject, workers, compiled } = renderer(1_000, () =>
      running ? (engine as unknown as Worker) : null,
    );
    const bytes = new ArrayBuffer(8);
    const document = await subject.open('file-a', bytes);
    expect(await subject.render(document, [3], 1, 0.8)).toEqual([{ thumbnail: 'page 3' }]);
    await subject.close(document);
    // No worker of its own and no compile on the page: one PDFium serves both.
    expect(workers).toHaveLength(0);
    expect(compiled).not.toHaveBeenCalled();
    expect(opens(engine).map((request) => request.module)).toEqual([null]);
    await vi.advanceTimersByTimeAsync(1_000);
    expect(engine.terminated).toBe(true);
    // With the engine gone, the pages are drawn by a worker of the renderer's own.
    running = false;
    const again = await subject.open('file-a', bytes);
    expect(await subject.render(again, [1], 1, 0.8)).toEqual([{ thumbnail: 'page 1' }]);
    expect(workers).toHaveLength(1);
    expect(opens(workers[0]!).map((request) => [request.bytes !== null, request.module !== null])).toEqual([
      [true, true],
    ]);
  });
});
