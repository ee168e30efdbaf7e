// PDF pages as thumbnails through PDFium: pixels inside one engine task, encoding after.
import {
  closePdfiumDocument,
  openPdfiumDocument,
  pageCount,
  renderPdfiumPage,
  runPdfiumTask,
  type PdfiumDocument,
  type PdfiumEngine,
  type RenderedPage,
} from '../../engines';
import { encodePixels, type ImageFormat } from './encodeImage';
import type { PageSize } from './thumbnailTypes';

export const METADATA_YIELD_EVERY = 50;
/** No thumbnail side is longer than this: a poster-sized page at the file-size scale would need a bitmap of hundreds of megapixels. */
export const THUMBNAIL_MAX_SIDE = 2000;

/** The file-size scale, lowered for a page so large that its thumbnail would pass the side limit. */
export function thumbnailScale(scale: number, size: PageSize): number {
  const longest = Math.max(size.width, size.height);
  return longest * scale > THUMBNAIL_MAX_SIDE ? THUMBNAIL_MAX_SIDE / longest : scale;
}

export interface PageFacts {
  pageCount: number;
  rotations: number[];
  sizes: PageSize[];
}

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

/** Rotation (degrees) and displayed size of one page, read without loading the page. */
export function pageFacts(
  engine: PdfiumEngine,
  document: PdfiumDocument,
  index: number,
): { rotation: number; size: PageSize } {
  const rotation = engine.EPDF_GetPageRotationByIndex(document.handle, index) * 90;
  const sizePtr = engine.pdfium.wasmExports.malloc(8);
  try {
    if (!engine.FPDF_GetPageSizeByIndexF(document.handle, index, sizePtr))
      return { rotation, size: { width: 0, height: 0 } };
    const heap = engine.pdfium as unknown as { getValue(ptr: number, type: 'float'): number };
    return {
      rotation,
      size: { width: heap.getValue(sizePtr, 'float'), height: heap.getValue(sizePtr + 4, 'float') },
    };
  } finally {
    engine.pdfium.wasmExports.free(sizePtr);
  }
}

/**
 * Opens the bytes, renders page 1 once per rotation flag and reads page facts (all
 * pages, or page 1 only), yielding to the page every 50 pages. Raises the open error.
 */
export function renderFirstPage(
  bytes: ArrayBuffer,
  scale: number,
  rotationFlags: readonly boolean[],
  allPages: boolean,
): Promise<{ renders: RenderedPage[]; facts: PageFacts }> {
  return runPdfiumTask(async (engine) => {
    const document = openPdfiumDocument(engine, bytes);
    try {
      const pageScale = thumbnailScale(scale, pageFacts(engine, document, 0).size);
      const renders = rotationFlags.map((applyRotation) => {
        const rendered = renderPdfiumPage(document, 0, { scale: pageScale, applyRotation });
        if (!rendered) throw new Error('PDFium: failed to render page 0');
        return rendered;
      });
      const count = pageCount(document);
      const facts: PageFacts = { pageCount: count, rotations: [], sizes: [] };
      const wanted = allPages ? count : Math.min(1, count);
      for (let index = 0; index < wanted; index++) {
        if (index > 0 && index % METADATA_YIELD_EVERY === 0)
          await new Promise((resolve) => setTimeout(resolve, 0));
        const { rotation, size } = pageFacts(engine, document, index);
        facts.rotations.push(rotation);
        facts.sizes.push(size);
      }
      return { renders, facts };
    } finally {
      closePdfiumDocument(document);
    }
  });
}
