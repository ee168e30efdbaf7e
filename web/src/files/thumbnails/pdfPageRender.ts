// PDF pages as thumbnails through PDFium: pixels inside one engine task, encoding after.
import {
  closePdfiumDocument,
  openPdfiumDocument,
  readFirstPage,
  runPdfiumTask,
  type FirstPage,
  type FirstPageOptions,
  type RenderedPage,
} from '../../engines';
import { encodePixels, type ImageFormat } from './encodeImage';

export function encodeRendered(
  page: RenderedPage,
  format: ImageFormat = 'image/jpeg',
  quality = 0.8,
): Promise<string> {
  return encodePixels(page.pixels, page.width, page.height, format, quality);
}

/** As `encodeRendered`, encoded at once rather than in the page's idle time. */
export function encodeRenderedNow(
  page: RenderedPage,
  format: ImageFormat = 'image/jpeg',
  quality = 0.8,
): Promise<string> {
  return encodePixels(page.pixels, page.width, page.height, format, quality, true);
}

/**
 * Opens the bytes in the page's engine, renders page 1 once per rotation flag and reads
 * page facts (all pages, or page 1 only), yielding to the page every 50 pages. Raises
 * the open error.
 */
export function renderFirstPage(bytes: ArrayBuffer, options: FirstPageOptions): Promise<FirstPage> {
  return runPdfiumTask(async (engine) => {
    const document = openPdfiumDocument(engine, bytes);
    try {
      return await readFirstPage(document, options, () => new Promise((resolve) => setTimeout(resolve, 0)));
    } finally {
      closePdfiumDocument(document);
    }
  });
}
