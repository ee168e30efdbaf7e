// The viewer's PDF engine: PDFium in a worker, started from the build's own WebAssembly
// module and fonts once per application and kept for every later view and file, so that
// a switch back to a view that shows pages does not start it again.
import {
  ConsoleLogger,
  LevelLogger,
  LogLevel,
  type PdfDocumentObject,
  type PdfEngine,
} from '@embedpdf/models';

import type { FirstPageOptions } from '../../engines/pdfium/firstPage';
import { PDFIUM_WASM_URL } from '../../engines/pdfium/pdfiumWasm';
import { borrowedThumbnailWorkerSeam } from '../../files/thumbnails/thumbnailRenderer';
import ENGINE_WORKER_URL from './engineWorker?worker&url';
import { fontFallbackConfig } from './fontFallback';
import type { ViewerEngine } from './pageGlyphs';
import { ThumbnailPort, WorkerChannel } from './workerChannel';

export interface EngineOptions {
  wasmUrl: string;
  fontFallback: ReturnType<typeof fontFallbackConfig>;
}

/**
 * Starts an engine, and calls `onFailure` if it cannot start after all (its worker fails
 * to load the module). The real one comes from the engine package, tests give their own.
 */
export type EngineFactory = (
  options: EngineOptions,
  onFailure: (error: Error) => void,
) => Promise<ViewerEngine>;

/** Image encoders in their own workers: thumbnails and exported pictures. */
const ENCODER_POOL_SIZE = 2;

type EngineLibrary = typeof import('@embedpdf/engines/pdfium-worker-engine');

let engineLibrary: Promise<EngineLibrary> | null = null;
/** The engine's code once loaded, so an engine can start without waiting a turn for it. */
let loadedLibrary: EngineLibrary | null = null;

/**
 * Loads the engine's code (a large module: it carries its worker's source). Called as the
 * viewer's code loads, so a file shown first does not wait for it; a failed load is tried
 * again on the next call.
 */
export function loadEngineLibrary(): Promise<EngineLibrary> {
  engineLibrary ??= import('@embedpdf/engines/pdfium-worker-engine').then(
    (library) => (loadedLibrary = library),
    (error: unknown) => {
      engineLibrary = null;
      throw error;
    },
  );
  return engineLibrary;
}

/**
 * The buffer an open request hands the worker. The viewer gives the engine a copy of its
 * own (`ViewerDocument.open`), so it is moved rather than cloned: the clone was a second
 * transient copy of the whole file beside the one the engine keeps in its memory.
 */
function openRequestBuffer(message: unknown): ArrayBuffer | null {
  const request = message as { type?: unknown; method?: unknown; args?: unknown } | null;
  if (request?.type !== 'execute' || request.method !== 'openDocumentBuffer' || !Array.isArray(request.args))
    return null;
  const content = (request.args[0] as { content?: unknown } | undefined)?.content;
  return content instanceof ArrayBuffer ? content : null;
}

/**
 * A worker made on its first message. The engine starts its image encoders with itself,
 * each a script context with its own heap (several MiB each), although only thumbnails,
 * prints and exported pictures use them; this starts each when it is first asked to
 * encode. It carries what the engine's encoder pool uses of a worker.
 */
class WorkerOnFirstUse {
  onmessage: ((event: MessageEvent) => void) | null = null;
  onerror: ((event: ErrorEvent) => void) | null = null;
  private worker: Worker | null = null;
  private ended = false;

  constructor(
    private readonly NativeWorker: typeof Worker,
    /** The script's address, asked for when the worker starts. */
    private readonly url: () => string | URL,
    private readonly options?: WorkerOptions,
  ) {}

  postMessage(message: unknown, transfer?: Transferable[] | StructuredSerializeOptions): void {
    if (this.ended) throw new Error('The worker has ended');
    this.worker ??= this.start();
    if (Array.isArray(transfer)) this.worker.postMessage(message, transfer);
    else this.worker.postMessage(message, transfer);
  }

  terminate(): void {
    this.ended = true;
    this.worker?.terminate();
    this.worker = null;
  }

  private start(): Worker {
    const worker = new this.NativeWorker(this.url(), this.options);
    worker.onmessage = (event) => this.onmessage?.(event);
    worker.onerror = (event) => this.onerror?.(event);
    return worker;
  }
}

/** A worker's script, its blob written only when the worker starts. */
interface Script {
  parts: BlobPart[];
  options: BlobPropertyBag;
  written?: string;
}

/**
 * The engine's worker reports a module it could not load with a message its own client
 * ignores, so every call then waits for ever. The workers are created inside the
 * package's call; the constructor is replaced for that one call. The first worker made is
 * the engine's: it runs the viewer's own script (`engineWorker.ts`), which speaks the
 * package's messages, reads page text in one pass and the file's annotations, is listened to, and is moved, not
 * copied, the file it is asked to open. The image encoders made after it stay the
 * package's, started on first use.
 */
function watchingWorkers<T>(
  create: () => T,
  onFailure: (error: Error) => void,
): { created: T; engineWorker: Worker | null } {
  const NativeWorker = globalThis.Worker;
  class EngineWorker extends NativeWorker {
    constructor(url: string | URL) {
      super(ENGINE_WORKER_URL, { type: 'module' });
      // The package's own engine script is never started: its copy goes.
      if (String(url).startsWith('blob:')) URL.revokeObjectURL(String(url));
      this.addEventListener('message', (event: MessageEvent<unknown>) => {
        const data = event.data as { type?: unknown; error?: unknown } | null;
        if (data?.type === 'wasmError') onFailure(new Error(String(data.error)));
      });
      this.addEventListener('error', (event) =>
        onFailure(new Error(event.message || 'The engine worker failed')),
      );
    }

    override postMessage(message: unknown, options?: Transferable[] | StructuredSerializeOptions): void {
      const moved = options === undefined ? openRequestBuffer(message) : null;
      if (moved) super.postMessage(message, [moved]);
      else if (Array.isArray(options)) super.postMessage(message, options);
      else super.postMessage(message, options);
    }
  }
  // The package writes each worker's script into a blob as it starts, its engine's 700 KB
  // of it too, which is never run: writing that blob held the window for 70 to 150 ms. The
  // scripts' blobs are made empty while the package starts, their text kept, and a
  // worker's real blob is written only when that worker starts.
  const NativeBlob = globalThis.Blob;
  const nativeCreateUrl = URL.createObjectURL;
  const scripts = new WeakMap<Blob, Script>();
  const scriptsByUrl = new Map<string, Script>();
  class ScriptBlob extends NativeBlob {
    constructor(parts?: BlobPart[], options?: BlobPropertyBag) {
      const script = options?.type === 'application/javascript' && parts !== undefined;
      super(script ? [] : parts, options);
      if (script) scripts.set(this, { parts, options });
    }
  }
  const scriptUrl = (url: string | URL) => {
    const script = scriptsByUrl.get(String(url));
    if (!script) return url;
    script.written ??= nativeCreateUrl.call(URL, new NativeBlob(script.parts, script.options));
    return script.written;
  };
  let engineWorker: Worker | null = null;
  // Called with `new`, a function that answers an object makes that object.
  const Replacement = function (url: string | URL, options?: WorkerOptions): object {
    if (engineWorker) return new WorkerOnFirstUse(NativeWorker, () => scriptUrl(url), options);
    engineWorker = new EngineWorker(url);
    return engineWorker;
  };
  globalThis.Worker = Replacement as unknown as typeof Worker;
  // Where blobs have no addresses (tests), scripts are left as they are.
  const keepScripts = typeof nativeCreateUrl === 'function';
  if (keepScripts) {
    globalThis.Blob = ScriptBlob;
    URL.createObjectURL = (object: Blob | MediaSource) => {
      const url = nativeCreateUrl.call(URL, object);
      const script = object instanceof NativeBlob ? scripts.get(object) : undefined;
      if (script) scriptsByUrl.set(url, script);
      return url;
    };
  }
  try {
    const created = create();
    return { created, engineWorker };
  } finally {
    globalThis.Worker = NativeWorker;
    if (keepScripts) {
      globalThis.Blob = NativeBlob;
      URL.createObjectURL = nativeCreateUrl;
    }
  }
}

/** The package's engine with the worker's own calls beside its own. */
function withWorkerCalls(engine: PdfEngine, worker: Worker | null): ViewerEngine {
  const channel = worker ? new WorkerChannel(worker) : null;
  const noWorker = () => Promise.reject(new Error('The engine has no worker to read in'));
  const destroy = engine.destroy?.bind(engine);
  return Object.assign(engine, {
    readPageTexts: (doc: PdfDocumentObject, pageIndices: readonly number[]) =>
      channel ? channel.readTexts(doc, pageIndices) : noWorker(),
    readExistingAnnotations: (doc: PdfDocumentObject) =>
      channel ? channel.readAnnotations(doc) : noWorker(),
    readOutline: (doc: PdfDocumentObject) => (channel ? channel.readOutline(doc) : noWorker()),
    readPageObjects: (doc: PdfDocumentObject, from: number, to: number) =>
      channel ? channel.readPageObjects(doc, from, to) : noWorker(),
    readEmbeddedFiles: (doc: PdfDocumentObject) => (channel ? channel.readEmbeddedFiles(doc) : noWorker()),
    readEmbeddedFile: (doc: PdfDocumentObject, index: number) =>
      channel ? channel.readEmbeddedFile(doc, index) : noWorker(),
    readFirstPage: (source: Blob, options: FirstPageOptions, shownDocId?: string) =>
      channel ? channel.readFirstPage(source, options, shownDocId) : noWorker(),
    thumbnailPort: () => (worker ? (new ThumbnailPort(worker) as unknown as Worker) : null),
    destroy: destroy
      ? () => {
          channel?.close(new Error('The engine has shut down'));
          return destroy();
        }
      : undefined,
  });
}

export const createWorkerEngine: EngineFactory = ({ wasmUrl, fontFallback }, onFailure) => {
  const start = ({ createPdfiumEngine }: EngineLibrary) => {
    const { created, engineWorker } = watchingWorkers(
      () =>
        createPdfiumEngine(wasmUrl, {
          logger: new LevelLogger(new ConsoleLogger(), LogLevel.Warn),
          encoderPoolSize: ENCODER_POOL_SIZE,
          fontFallback,
        }),
      onFailure,
    );
    return withWorkerCalls(created, engineWorker);
  };
  // A view starts the engine as it renders. Waiting a turn for code already loaded put the
  // worker's start (its script, the module's fetch and compile) behind the whole view's
  // render and commit: over a second on a busy machine, all of it on page 1's path.
  if (!loadedLibrary) return loadEngineLibrary().then(start);
  try {
    return Promise.resolve(start(loadedLibrary));
  } catch (error) {
    return Promise.reject(error instanceof Error ? error : new Error(String(error)));
  }
};

/** Where the application is served from, as the build knows it. */
function applicationBase(): string {
  return (import.meta.env?.BASE_URL ?? '/').replace(/\/$/, '');
}

export function engineOptions(base = applicationBase(), location = window.location.href): EngineOptions {
  return {
    // The worker runs from a blob: address, against which the build's relative asset path means nothing.
    wasmUrl: new URL(PDFIUM_WASM_URL, location).href,
    fontFallback: fontFallbackConfig(base, location),
  };
}

export class ViewerEngineHost {
  /** Settles with the engine, or fails with why it could not start. */
  readonly ready: Promise<ViewerEngine>;
  /** Settles with why the engine stopped after it had started (its worker failed). */
  readonly failed: Promise<Error>;
  /** The engine once started, for a view that mounts after it: no loading state to pass through. */
  engine: ViewerEngine | null = null;
  private destroyed: Promise<void> | null = null;

  constructor(factory: EngineFactory = createWorkerEngine, options: EngineOptions = engineOptions()) {
    // The worker compiles the module from its own copy of the bytes, which no browser
    // shares with a compile here: the page's own engine (forms, outlines) compiles it when
    // first used, not alongside the worker, where it halved the CPU page 1 waits for.
    let fail: (error: Error) => void = () => undefined;
    this.failed = new Promise((resolve) => {
      fail = resolve;
    });
    this.ready = factory(options, (error) => fail(error));
    this.ready.then(
      (engine) => {
        this.engine = engine;
        performance.mark('vq-viewer:engine');
      },
      // A failure is read through `ready`; the shut-down must not report it again.
      () => undefined,
    );
  }

  /** Closes every document and ends the worker; later calls get the same answer. */
  destroy(): Promise<void> {
    this.destroyed ??= this.ready.then(
      async (engine) => {
        try {
          await engine.closeAllDocuments().toPromise();
        } catch (error) {
          console.warn('[viewer] The engine could not close its documents:', error);
        } finally {
          try {
            await engine.destroy?.().toPromise();
          } catch (error) {
            console.warn('[viewer] The engine could not shut down cleanly:', error);
          }
        }
      },
      () => undefined,
    );
    return this.destroyed;
  }

  get isDestroyed(): boolean {
    return this.destroyed !== null;
  }
}

let shared: ViewerEngineHost | null = null;

/** The application's engine if it has started and runs, without starting one. */
export function runningEngine(): ViewerEngine | null {
  return shared && !shared.isDestroyed ? shared.engine : null;
}

// The page editor's thumbnails are drawn by this engine while it runs, not by a PDFium of their own.
borrowedThumbnailWorkerSeam.set(() => runningEngine()?.thumbnailPort() ?? null);

/**
 * The application's one engine, started on first use. Views share it and never shut it
 * down; one that failed to start or stopped working is forgotten, so the next view
 * starts a fresh one.
 */
export function sharedEngineHost(
  start: () => ViewerEngineHost = () => new ViewerEngineHost(),
): ViewerEngineHost {
  if (shared && !shared.isDestroyed) return shared;
  const host = start();
  shared = host;
  const forget = () => {
    if (shared !== host) return;
    shared = null;
    void host.destroy();
  };
  host.ready.catch(forget);
  void host.failed.then(forget);
  return host;
}
