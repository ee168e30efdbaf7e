// The one PDFium engine of the page and the task chain every engine call runs on.
import type { PdfiumModule, WrappedPdfiumModule } from '@embedpdf/pdfium';

import { getCompiledPdfiumModule, PDFIUM_WASM_URL } from './pdfiumWasm';

export type PdfiumEngine = WrappedPdfiumModule;

interface EngineOverrides {
  locateFile: (path: string) => string;
  instantiateWasm?: (
    imports: WebAssembly.Imports,
    receiveInstance: (instance: WebAssembly.Instance, module: WebAssembly.Module) => void,
  ) => object;
}

let engine: Promise<PdfiumEngine> | null = null;
let chain: Promise<unknown> = Promise.resolve();
const resetListeners = new Set<(old: PdfiumEngine) => void>();

async function startEngine(): Promise<PdfiumEngine> {
  // The engine's glue code loads with its first use, not with the page's first paint.
  const [{ init }, wasmModule] = await Promise.all([import('@embedpdf/pdfium'), getCompiledPdfiumModule()]);
  // The package's typings lack Emscripten's module options, so they are spelt out here.
  const overrides: EngineOverrides = { locateFile: () => PDFIUM_WASM_URL };
  if (wasmModule) {
    overrides.instantiateWasm = (imports, receiveInstance) => {
      void WebAssembly.instantiate(wasmModule, imports).then((instance) =>
        receiveInstance(instance, wasmModule),
      );
      return {};
    };
  }
  const started = await init(overrides as Partial<PdfiumModule>);
  try {
    started.PDFiumExt_Init();
  } catch {
    // The extension only adds helpers (writers, form environment); the core still works.
  }
  return started;
}

/** The initialised engine; a failed start is forgotten so the next use retries. */
export function getPdfiumEngine(): Promise<PdfiumEngine> {
  engine ??= startEngine().catch((error: unknown) => {
    engine = null;
    throw error;
  });
  return engine;
}

/** Called with the discarded engine after a WebAssembly runtime error. */
export function onPdfiumReset(listener: (old: PdfiumEngine) => void): () => void {
  resetListeners.add(listener);
  return () => resetListeners.delete(listener);
}

async function resetEngine(): Promise<void> {
  const current = engine;
  engine = null;
  const old = await current?.catch(() => null);
  if (old) for (const listener of resetListeners) listener(old);
}

/**
 * Runs a task on the engine behind every earlier task. A WebAssembly runtime error
 * (a trap inside PDFium) resets the engine, so the next task starts from a fresh one.
 */
export function runPdfiumTask<T>(task: (engine: PdfiumEngine) => T | Promise<T>): Promise<T> {
  const run = chain.then(async () => {
    const current = await getPdfiumEngine();
    try {
      return await task(current);
    } catch (error) {
      if (error instanceof WebAssembly.RuntimeError) await resetEngine();
      throw error;
    }
  });
  chain = run.catch(() => undefined);
  return run;
}
