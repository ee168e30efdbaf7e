// The engine package's PDFium bindings with one more call: a page's character boxes read
// in one pass (`readGlyphs`). The viewer's engine worker runs this class; tests run it in
// Node. The package keeps its open documents and pages private; the call reaches them
// through the same page cache its own text calls use, so the text page is shared.
import { PdfiumNative } from '@embedpdf/engines/pdfium';
import type { PdfDocumentObject, PdfPageObject } from '@embedpdf/models';
import type { WrappedPdfiumModule } from '@embedpdf/pdfium';

import { readGlyphs, type PageGlyphs } from './pageGlyphs';

interface PageContext {
  getTextPage(): number;
  release(): void;
}

/** The parts of the package's bindings this call uses (version pinned in package.json). */
interface NativeInternals {
  pdfiumModule: WrappedPdfiumModule;
  cache: { getContext(docId: string): { acquirePage(index: number): PageContext } | undefined };
}

export class GlyphReadingNative extends PdfiumNative {
  /** The boxes of every character of a page; fails when the document is not open. */
  readPageGlyphs(doc: Pick<PdfDocumentObject, 'id'>, page: Pick<PdfPageObject, 'index'>): PageGlyphs {
    const internals = this as unknown as NativeInternals;
    const context = internals.cache.getContext(doc.id);
    if (!context) throw new Error(`The document ${doc.id} is not open`);
    const pageContext = context.acquirePage(page.index);
    try {
      return readGlyphs(internals.pdfiumModule, pageContext.getTextPage());
    } finally {
      pageContext.release();
    }
  }
}
