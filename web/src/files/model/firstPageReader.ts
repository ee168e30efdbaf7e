// Who reads the page facts and page 1's picture of a PDF added to the file model. The
// viewer fills it with its engine worker, the application's one PDFium, so adding a file
// does not start a second PDFium in the page (each costs its own compiled code and
// memory); with none set, the page's own engine reads them.
import type { FirstPage, FirstPageOptions } from '../../engines/pdfium/firstPage';
import { createSeam } from '../../lib/createSeam';

/** Reads `source` (a PDF, or the head of a very large one); raises `PdfiumOpenError` when it cannot be opened. */
export type FirstPageReader = (source: Blob, options: FirstPageOptions) => Promise<FirstPage>;

export const firstPageReaderSeam = createSeam<FirstPageReader | null>(null);
