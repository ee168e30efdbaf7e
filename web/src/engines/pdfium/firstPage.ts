// What the file model keeps of a PDF when it is added: page 1's picture and every page's
// rotation and displayed size. Read by whichever engine has the document: the page's own,
// or the viewer's engine worker, which then is the only PDFium the page needs.
import type { PdfiumDocument } from './pdfiumDocuments';
import type { PdfiumEngine } from './pdfiumEngine';
import { allocate, copyInAt, release } from './pdfiumMemory';
import { PdfiumOpenError } from './PdfiumOpenError';
import { pageCount } from './pageOperations';
import { renderPdfiumPage, type RenderedPage } from './renderPage';

export const METADATA_YIELD_EVERY = 50;
/** No thumbnail side is longer than this: a poster-sized page at the file-size scale would need a bitmap of hundreds of megapixels. */
export const THUMBNAIL_MAX_SIDE = 2000;

export interface PageSize {
  width: number;
  height: number;
}

export interface PageFacts {
  pageCount: number;
  /** Degrees per page. */
  rotations: number[];
  /** Points per page, as displayed. */
  sizes: PageSize[];
}

export interface FirstPage {
  /** Page 1 once per rotation flag asked for. */
  renders: RenderedPage[];
  facts: PageFacts;
}

export interface FirstPageOptions {
  /** The file-size scale (lowered for a page too large for it, see `thumbnailScale`). */
  scale: number;
  /** Per picture: true as displayed, false as stored. */
  rotationFlags: readonly boolean[];
  /** Facts of every page, or of page 1 only (the head of a very large file). */
  allPages: boolean;
}

/** The file-size scale, lowered for a page so large that its thumbnail would pass the side limit. */
export function thumbnailScale(scale: number, size: PageSize): number {
  const longest = Math.max(size.width, size.height);
  return longest * scale > THUMBNAIL_MAX_SIDE ? THUMBNAIL_MAX_SIDE / longest : scale;
}

/** Rotation (degrees) and displayed size of one page, read without loading the page. */
export function pageFacts(
  engine: PdfiumEngine,
  document: Pick<PdfiumDocument, 'handle'>,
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
 * Renders page 1 once per rotation flag and reads the page facts of an open document,
 * stopping every 50 pages (each `yield`) so a caller on the page can let it breathe.
 */
function* firstPageSteps(
  document: Pick<PdfiumDocument, 'engine' | 'handle'>,
  { scale, rotationFlags, allPages }: FirstPageOptions,
): Generator<void, FirstPage> {
  const { engine } = document;
  const opened = document as PdfiumDocument;
  const pageScale = thumbnailScale(scale, pageFacts(engine, document, 0).size);
  const renders = rotationFlags.map((applyRotation) => {
    const rendered = renderPdfiumPage(opened, 0, { scale: pageScale, applyRotation });
    if (!rendered) throw new Error('PDFium: failed to render page 0');
    return rendered;
  });
  const count = pageCount(opened);
  const facts: PageFacts = { pageCount: count, rotations: [], sizes: [] };
  const wanted = allPages ? count : Math.min(1, count);
  for (let index = 0; index < wanted; index++) {
    if (index > 0 && index % METADATA_YIELD_EVERY === 0) yield;
    const { rotation, size } = pageFacts(engine, document, index);
    facts.rotations.push(rotation);
    facts.sizes.push(size);
  }
  return { renders, facts };
}

/** As `readFirstPageNow`, awaiting `pause` every 50 pages. */
export async function readFirstPage(
  document: Pick<PdfiumDocument, 'engine' | 'handle'>,
  options: FirstPageOptions,
  pause: () => Promise<void>,
): Promise<FirstPage> {
  const steps = firstPageSteps(document, options);
  for (let step = steps.next(); ; step = steps.next()) {
    if (step.done) return step.value;
    await pause();
  }
}

/** Page 1's pictures and the page facts of an open document, in one go. */
export function readFirstPageNow(
  document: Pick<PdfiumDocument, 'engine' | 'handle'>,
  options: FirstPageOptions,
): FirstPage {
  const steps = firstPageSteps(document, options);
  for (let step = steps.next(); ; step = steps.next()) if (step.done) return step.value;
}

/** Reads bytes `start` to `end` of a blob at once: inside a worker, with `FileReaderSync`. */
export type ReadPiece = (blob: Blob, start: number, end: number) => ArrayBuffer;

/** Bytes read at a time into engine memory. */
const PIECE_BYTES = 8 * 1024 * 1024;

/**
 * Opens a blob in an engine that is not the page's (a worker's), reads its first page
 * and closes it. The blob is read straight into engine memory a piece at a time and all
 * at once, so no other call on that thread opens a second copy of the file meanwhile.
 * Raises `PdfiumOpenError` when PDFium cannot open it.
 */
export function readFirstPageOfBlob(
  engine: PdfiumEngine,
  blob: Blob,
  options: FirstPageOptions,
  readPiece: ReadPiece,
): FirstPage {
  const memory = allocate(engine, Math.max(1, blob.size));
  let handle = 0;
  try {
    for (let at = 0; at < blob.size; at += PIECE_BYTES)
      copyInAt(
        engine,
        memory + at,
        new Uint8Array(readPiece(blob, at, Math.min(blob.size, at + PIECE_BYTES))),
      );
    handle = engine.FPDF_LoadMemDocument(memory, blob.size, '');
    if (!handle) throw new PdfiumOpenError(engine.FPDF_GetLastError());
    return readFirstPageNow({ engine, handle }, options);
  } finally {
    if (handle) engine.FPDF_CloseDocument(handle);
    release(engine, memory);
  }
}
