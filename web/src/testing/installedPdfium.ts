// The PDFium WebAssembly module for tests run in Node, read from the installed package
// (never a network address): a test hands this to `vi.mock` for the engine's module loader.
import { readFile } from 'node:fs/promises';
import { resolve } from 'node:path';

export const PDFIUM_WASM_URL = resolve('node_modules/@embedpdf/pdfium/dist/pdfium.wasm');

export async function getCompiledPdfiumModule(): Promise<WebAssembly.Module> {
  return WebAssembly.compile(await readFile(PDFIUM_WASM_URL));
}
