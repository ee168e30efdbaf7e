import { getPdfiumEngine, type PdfiumEngine } from '../../engines/pdfium';

/**
 * The PDFium module the editor works with. Everything in the editor takes it as a
 * parameter, so tests can hand in the engine loaded from disk.
 */
export type { PdfiumEngine };

/** The application's one PDFium engine, loaded from the embedded assets. */
export function loadEditorEngine(): Promise<PdfiumEngine> {
  return getPdfiumEngine();
}
