// The one PDFium engine of the page and the task chain every engine call runs on.
import type { WrappedPdfiumModule } from '@embedpdf/pdfium';

import { instantiatingFrom } from './pdfiumInstance';
import { getCompiledPdfiumModule, PDFIUM_WASM_URL } from './pdfiumWasm';

export type PdfiumEngine = WrappedPdfiumModule;

/**
 * How long the engine waits with no task running and no document open before it lets
 * its instance go: a WebAssembly memory never shrinks, so a large file read once (page
 * facts, annotations) kept its whole size in the page for as long as the page lived.
 * The next task starts a fresh instance from the compiled module.
 */
export const PDFIUM_IDLE_MS = 10_000;

/** Marked in the page's timeline each time the page's own instance starts. */
export const PAGE_ENGINE_MARK = 'vq-pdfium:page-engine';

let engine: Promise<PdfiumEngine> | null = null;
/** The started instance `engine` settled with. */
let liveEngine: PdfiumEngine | null = null;
let chain: Promise<unknown> = Promise.resolve();
const resetListeners = new Set<(old: PdfiumEngine) => void>();
/** Open documents (and other holds) on the current instance. */
let holds = 0;
let running = 0;
/** Someone took the engine itself, outside the task chain: it may hold memory of the engine's for ever. */
let pinned = false;
let idleTimer: ReturnType<typeof setTimeout> | null = null;

async function startEngine(): Promise<PdfiumEngine> {
  // The engine's glue code loads with its first use, not with the page's first paint.
  const [{ init }, wasmModule] = await Promise.all([import('@embedpdf/pdfium'), getCompiledPdfiumModule()]);
  const started = await init(instantiatingFrom(wasmModule, PDFIUM_WASM_URL));
  // Each instance in the page is compiled code and memory beside the viewer's engine
  // worker: the journeys check which paths start one.
  performance.mark(PAGE_ENGINE_MARK);
  try {
    started.PDFiumExt_Init();
  } catch {
    // The extension only adds helpers (writers, form environment); the core still works.
  }
  return started;
}

function currentEngine(): Promise<PdfiumEngine> {
  if (!engine) {
    holds = 0;
    const starting: Promise<PdfiumEngine> = startEngine().then(
      (started) => {
        if (engine === starting) liveEngine = started;
        return started;
      },
      (error: unknown) => {
        if (engine === starting) engine = null;
        throw error;
      },
    );
    engine = starting;
  }
  return engine;
}

/**
 * The initialised engine, for a caller that keeps its own documents or memory in it
 * outside the task chain: the engine then stays for the page's life. A failed start is
 * forgotten so the next use retries.
 */
export function getPdfiumEngine(): Promise<PdfiumEngine> {
  pinned = true;
  return currentEngine();
}

/**
 * Keeps the engine's instance while something of it is in use across tasks (an open
 * document); the answer lets it go again. A hold on an engine already discarded is none.
 */
export function holdPdfiumEngine(held: PdfiumEngine): () => void {
  if (held !== liveEngine) return () => undefined;
  holds += 1;
  cancelIdle();
  let released = false;
  return () => {
    if (released) return;
    released = true;
    if (held !== liveEngine) return;
    holds = Math.max(0, holds - 1);
    scheduleIdle();
  };
}

function cancelIdle(): void {
  if (idleTimer !== null) clearTimeout(idleTimer);
  idleTimer = null;
}

function scheduleIdle(): void {
  cancelIdle();
  if (pinned || holds > 0 || running > 0 || !engine) return;
  idleTimer = setTimeout(() => {
    idleTimer = null;
    if (pinned || holds > 0 || running > 0) return;
    void discardEngine();
  }, PDFIUM_IDLE_MS);
}

/** Called with a discarded engine: after a WebAssembly runtime error, or when it was let go idle. */
export function onPdfiumReset(listener: (old: PdfiumEngine) => void): () => void {
  resetListeners.add(listener);
  return () => resetListeners.delete(listener);
}

async function discardEngine(): Promise<void> {
  cancelIdle();
  const current = engine;
  engine = null;
  liveEngine = null;
  holds = 0;
  const old = await current?.catch(() => null);
  if (old) for (const listener of resetListeners) listener(old);
}

/**
 * Runs a task on the engine behind every earlier task. A WebAssembly runtime error
 * (a trap inside PDFium) resets the engine, so the next task starts from a fresh one.
 */
export function runPdfiumTask<T>(task: (engine: PdfiumEngine) => T | Promise<T>): Promise<T> {
  running += 1;
  cancelIdle();
  const run = chain.then(async () => {
    const current = await currentEngine();
    try {
      return await task(current);
    } catch (error) {
      if (error instanceof WebAssembly.RuntimeError) await discardEngine();
      throw error;
    }
  });
  void run.then(finishTask, finishTask);
  chain = run.catch(() => undefined);
  return run;
}

function finishTask(): void {
  running -= 1;
  scheduleIdle();
}
