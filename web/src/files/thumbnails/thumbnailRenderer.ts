// Where the page-thumbnail service's pages are drawn: in the viewer's engine worker while
// that runs (one PDFium for the application), else in a worker of its own; started on
// first use and let go once nothing has been open in it for a while, so the file's bytes
// and its engine's memory go with it.
import { getCompiledPdfiumModule } from '../../engines/pdfium';
import { createSeam } from '../../lib/createSeam';

/** A page's picture as a data URL, or why there is none. */
export type RenderedThumbnail = { thumbnail: string } | { error: string };

export type RendererRequest =
  | {
      id: number;
      call: 'open';
      /** Chosen by the window, so a handle from a worker stopped since never names another document. */
      document: number;
      /** The file's key; its bytes are left out when the worker holds them from the last open. */
      key: string;
      bytes: ArrayBuffer | null;
      module: WebAssembly.Module | null;
    }
  | { id: number; call: 'render'; document: number; pageNumbers: number[]; scale: number; quality: number }
  | { id: number; call: 'close'; document: number };

export interface RendererReply {
  id: number;
  thumbnails?: RenderedThumbnail[];
  error?: string;
}

export interface ThumbnailRenderer {
  /** Opens a file's bytes for drawing; `key` names the file (the same bytes give the same key). */
  open(key: string, bytes: ArrayBuffer): Promise<number>;
  /** The pages (numbered from 1) as JPEG data URLs, unrotated, in the order asked. */
  render(
    document: number,
    pageNumbers: number[],
    scale: number,
    quality: number,
  ): Promise<RenderedThumbnail[]>;
  close(document: number): Promise<void>;
}

/** How long the worker is kept with nothing open in it. */
export const RENDERER_IDLE_MS = 10_000;

type Pending = { resolve: (reply: RendererReply) => void; reject: (error: Error) => void };

const startWorker = () =>
  new Worker(new URL('./pageThumbnailWorker.ts', import.meta.url), { type: 'module' });

/**
 * An endpoint in an engine already running that answers the renderer's messages as its
 * own worker would (ending it lets its documents and bytes go), or null when none runs.
 * The viewer sets it to its engine worker.
 */
export const borrowedThumbnailWorkerSeam = createSeam<() => Worker | null>(() => null);

export class WorkerThumbnailRenderer implements ThumbnailRenderer {
  private worker: Worker | null = null;
  private readonly pending = new Map<number, Pending>();
  private nextId = 1;
  private nextDocument = 1;
  /** Documents open in the current worker, and opens on their way. */
  private readonly live = new Set<number>();
  /** The bytes the worker holds from the last open, by identity, and their key. */
  private sent: { key: string; bytes: ArrayBuffer } | null = null;
  private idleTimer: ReturnType<typeof setTimeout> | null = null;
  /** Whether the current worker runs an engine of its own, which needs the compiled module. */
  private ownEngine = false;

  constructor(
    private readonly start: () => Worker = startWorker,
    private readonly compiled: () => Promise<WebAssembly.Module | null> = getCompiledPdfiumModule,
    private readonly idleMs = RENDERER_IDLE_MS,
    private readonly borrow: () => Worker | null = () => borrowedThumbnailWorkerSeam.get()(),
  ) {}

  async open(key: string, bytes: ArrayBuffer): Promise<number> {
    const document = this.nextDocument++;
    this.live.add(document);
    this.cancelIdle();
    try {
      const fresh = this.worker === null;
      this.ensureWorker();
      const module = fresh && this.ownEngine ? await this.compiled() : null;
      const known = this.worker !== null && this.sent?.key === key && this.sent.bytes === bytes;
      // The worker keeps the bytes it is sent whether or not they open, and in the order
      // sent: recorded with the sending, not the answer, which may be a failure or come
      // after a later open's.
      this.sent = { key, bytes };
      // A copy goes across: the window's buffer stays the byte cache's.
      await this.call({ call: 'open', document, key, bytes: known ? null : bytes, module });
      return document;
    } catch (error) {
      this.released(document);
      throw error;
    }
  }

  async render(
    document: number,
    pageNumbers: number[],
    scale: number,
    quality: number,
  ): Promise<RenderedThumbnail[]> {
    return (await this.call({ call: 'render', document, pageNumbers, scale, quality })).thumbnails ?? [];
  }

  async close(document: number): Promise<void> {
    // A document of a worker stopped since went with it.
    if (!this.live.has(document)) return;
    try {
      await this.call({ call: 'close', document });
    } finally {
      this.released(document);
    }
  }

  private call(request: DistributiveOmit<RendererRequest, 'id'>): Promise<RendererReply> {
    const worker = this.ensureWorker();
    const id = this.nextId++;
    return new Promise<RendererReply>((resolve, reject) => {
      this.pending.set(id, { resolve, reject });
      worker.postMessage({ ...request, id } as RendererRequest);
    }).then((reply) => {
      if (reply.error !== undefined) throw new Error(reply.error);
      return reply;
    });
  }

  private ensureWorker(): Worker {
    if (this.worker) return this.worker;
    const borrowed = this.borrow();
    this.ownEngine = borrowed === null;
    const worker = borrowed ?? this.start();
    worker.onmessage = (event: MessageEvent<RendererReply>) => {
      const waiting = this.pending.get(event.data.id);
      this.pending.delete(event.data.id);
      waiting?.resolve(event.data);
    };
    // A worker that fails (its script not loaded, its engine broken) fails what waits on it,
    // and the next use starts a new one.
    worker.onerror = (event) => {
      event.preventDefault();
      this.stop(new Error(event.message || 'The thumbnail worker failed'));
    };
    this.worker = worker;
    return worker;
  }

  private released(document: number): void {
    this.live.delete(document);
    if (this.live.size > 0 || this.idleTimer || !this.worker) return;
    this.idleTimer = setTimeout(() => {
      this.idleTimer = null;
      if (this.live.size === 0 && this.pending.size === 0) this.stop(null);
    }, this.idleMs);
  }

  private cancelIdle(): void {
    if (this.idleTimer) clearTimeout(this.idleTimer);
    this.idleTimer = null;
  }

  private stop(error: Error | null): void {
    this.cancelIdle();
    this.worker?.terminate();
    this.worker = null;
    this.sent = null;
    const waiting = [...this.pending.values()];
    this.pending.clear();
    this.live.clear();
    for (const each of waiting) each.reject(error ?? new Error('The thumbnail worker stopped'));
  }
}

type DistributiveOmit<T, K extends PropertyKey> = T extends unknown ? Omit<T, K> : never;
