import type { WrappedPdfiumModule } from '@embedpdf/pdfium';

/**
 * The PDFium module the editor works with. Everything in the editor takes it as a
 * parameter, so tests can hand in the engine loaded from disk.
 */
export type PdfiumEngine = WrappedPdfiumModule;

let loading: Promise<PdfiumEngine> | null = null;

/**
 * Loads the engine for the editor from the application's own assets. This is the
 * editor's only road to the loader, so swapping in the shared engine loader is a
 * one-file change.
 */
export function loadEditorEngine(): Promise<PdfiumEngine> {
  loading ??= (async () => {
    const [{ init }, { default: wasmUrl }] = await Promise.all([
      import('@embedpdf/pdfium'),
      import('@embedpdf/pdfium/pdfium.wasm?url'),
    ]);
    const response = await fetch(wasmUrl);
    if (!response.ok) throw new Error(`PDFium could not be loaded (${response.status})`);
    const engine = await init({ wasmBinary: await response.arrayBuffer() });
    engine.PDFiumExt_Init();
    return engine;
  })();
  loading.catch(() => {
    loading = null;
  });
  return loading;
}
