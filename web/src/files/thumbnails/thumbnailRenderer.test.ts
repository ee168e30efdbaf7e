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
    if (request.call === 'open') this.open.add(request.document);
    if (request.call === 'close') this.open.delete(request.document);
    const reply: RendererReply =
      request.call === 'render'
        ? { id: request.id, thumbnails: request.pageNumbers.map((page) => ({ thumbnail: `page ${page}` })) }
        : { id: request.id };
    this.onmessage?.({ data: reply } as MessageEvent<RendererReply>);
  }
}

function renderer(idleMs = 1_000) {
  const workers: FakeWorker[] = [];
  const module = {} as WebAssembly.Module;
  const subject = new WorkerThumbnailRenderer(
    () => {
      const worker = new FakeWorker();
      workers.push(worker);
      return worker as unknown as Worker;
    },
    async () => module,
    idleMs,
  );
  return { subject, workers, module };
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
});
