import { init } from '@embedpdf/pdfium';

import type { PdfiumEngine } from './pdfiumEngine';

let loaded: Promise<PdfiumEngine> | null = null;

/** The real engine for Node tests, read from the installed package. */
export function loadTestEngine(): Promise<PdfiumEngine> {
  loaded ??= (async () => {
    const fs = (await import(/* @vite-ignore */ `node:${'fs'}`)) as { readFileSync(path: URL): Uint8Array };
    const wasm = fs.readFileSync(
      new URL('../../../node_modules/@embedpdf/pdfium/dist/pdfium.wasm', import.meta.url),
    );
    const engine = await init({
      wasmBinary: wasm.buffer.slice(wasm.byteOffset, wasm.byteOffset + wasm.byteLength) as ArrayBuffer,
    });
    engine.PDFiumExt_Init();
    return engine;
  })();
  return loaded;
}
