/// <reference types="vite/client" />
// The PDFium WebAssembly module, compiled once per page from the build's own hashed
// asset; the viewer's engine worker compiles its own from the same address, the same way.
import pdfiumWasmUrl from '@embedpdf/pdfium/pdfium.wasm?url';

/** Address of the embedded pdfium.wasm; the engine's own loader is pointed at it too. */
export const PDFIUM_WASM_URL: string = pdfiumWasmUrl;

/**
 * Marked in the timeline of the context that compiles the module: each compile is code
 * of its own beside the viewer's engine worker's, and the journeys check which paths make one.
 */
export const PDFIUM_COMPILE_MARK = 'vq-pdfium:compile';

let compiled: Promise<WebAssembly.Module | null> | null = null;

/**
 * Compiles the module at `url` while it downloads. Compiling only once the whole file had
 * arrived put the two one after the other: in WebKitGTK's engine worker, on a busy
 * machine, that was most of a second of page 1's wait.
 */
export async function compileWasm(url: string): Promise<WebAssembly.Module> {
  const response = await fetch(url);
  if (!response.ok) throw new Error(`Failed to fetch WASM: ${response.status} ${response.statusText}`);
  if (typeof WebAssembly.compileStreaming === 'function') {
    try {
      return await WebAssembly.compileStreaming(response.clone());
    } catch (error) {
      // Streaming needs the application/wasm type; a server answering octet-stream still works this way.
      console.warn('WASM compileStreaming failed, falling back to ArrayBuffer:', error);
    }
  }
  return WebAssembly.compile(await response.arrayBuffer());
}

function fetchAndCompile(): Promise<WebAssembly.Module> {
  performance.mark(PDFIUM_COMPILE_MARK);
  return compileWasm(PDFIUM_WASM_URL);
}

/**
 * The compiled PDFium module, or null when it could not be compiled here (the engine
 * then loads its own copy from the same address). A null result is not kept, so a
 * later call tries again.
 */
export function getCompiledPdfiumModule(): Promise<WebAssembly.Module | null> {
  if (typeof WebAssembly === 'undefined') return Promise.resolve(null);
  compiled ??= fetchAndCompile().catch((error: unknown) => {
    console.error('WASM compilation failed:', error);
    compiled = null;
    return null;
  });
  return compiled;
}

/**
 * The module this context has compiled or is compiling, else null, without starting a
 * compile: a worker that is handed null compiles on its own thread, where a compile here
 * for the worker's sake held the window for over half a second.
 */
export function compiledPdfiumModuleSoFar(): Promise<WebAssembly.Module | null> {
  return compiled ?? Promise.resolve(null);
}

/**
 * Takes a module compiled elsewhere (a worker is handed the page's), so this context
 * neither compiles it again nor keeps a second copy of its code.
 */
export function adoptCompiledPdfiumModule(module: WebAssembly.Module): void {
  compiled ??= Promise.resolve(module);
}
