import type { PdfiumEngine } from '../engine/pdfiumEngine';
import { engineHeaps } from '../engine/memory';

/**
 * The text of every page as the engine extracts it, white space normalised: how a
 * test checks what a saved file says without trusting the editor's own model.
 */
export function pageTexts(engine: PdfiumEngine, bytes: Uint8Array): string[] | null {
  const { malloc, free } = engine.pdfium.wasmExports;
  const heap = () => engineHeaps(engine);
  return withEngineDocument(engine, bytes, (document) => {
    const texts: string[] = [];
    for (let index = 0; index < engine.FPDF_GetPageCount(document); index += 1) {
      const page = engine.FPDF_LoadPage(document, index);
      const textPage = engine.FPDFText_LoadPage(page);
      const count = engine.FPDFText_CountChars(textPage);
      const buffer = malloc((count + 1) * 2);
      engine.FPDFText_GetText(textPage, 0, count, buffer);
      const units = heap().HEAPU16.subarray(buffer / 2, buffer / 2 + count);
      texts.push(
        String.fromCharCode(...units)
          .replace(/\s+/g, ' ')
          .trim(),
      );
      free(buffer);
      engine.FPDFText_ClosePage(textPage);
      engine.FPDF_ClosePage(page);
    }
    return texts;
  });
}

/** Runs `read` on bytes opened in the engine, apart from any editor document; null when the engine cannot open them. */
export function withEngineDocument<T>(
  engine: PdfiumEngine,
  bytes: Uint8Array,
  read: (document: number) => T,
): T | null {
  const { malloc, free } = engine.pdfium.wasmExports;
  const data = malloc(Math.max(1, bytes.length));
  engineHeaps(engine).HEAPU8.set(bytes, data);
  const document = engine.FPDF_LoadMemDocument(data, bytes.length, '');
  if (!document) {
    free(data);
    return null;
  }
  try {
    return read(document);
  } finally {
    engine.FPDF_CloseDocument(document);
    free(data);
  }
}
