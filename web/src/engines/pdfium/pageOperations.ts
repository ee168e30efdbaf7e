// Page-level PDFium operations used by the editors. All run inside `runPdfiumTask`.
import { trackPdfiumDocument, type PdfiumDocument } from './pdfiumDocuments';
import type { PdfiumEngine } from './pdfiumEngine';
import { readFloat, withInt32Array, withScratch } from './pdfiumMemory';
import { choosePageBox, normaliseBox, rotationToQuarterTurns, type PageBox } from './pageGeometry';

export interface PdfiumPageInfo {
  /** Width and height as displayed, in points (the page's rotation applied). */
  width: number;
  height: number;
  /** Quarter turns, 0 to 3. */
  rotation: number;
}

/** Runs `work` on a loaded page and always closes it; null when the page cannot load. */
export function withPage<T>(
  document: PdfiumDocument,
  pageIndex: number,
  work: (page: number) => T,
): T | null {
  const { engine } = document;
  const page = engine.FPDF_LoadPage(document.handle, pageIndex);
  if (!page) return null;
  try {
    return work(page);
  } finally {
    engine.FPDF_ClosePage(page);
  }
}

export function pageCount(document: PdfiumDocument): number {
  return document.engine.FPDF_GetPageCount(document.handle);
}

export function readLoadedPageInfo(engine: PdfiumEngine, page: number): PdfiumPageInfo {
  return {
    width: engine.FPDF_GetPageWidthF(page),
    height: engine.FPDF_GetPageHeightF(page),
    rotation: engine.FPDFPage_GetRotation(page),
  };
}

export function readPageInfo(document: PdfiumDocument, pageIndex: number): PdfiumPageInfo | null {
  return withPage(document, pageIndex, (page) => readLoadedPageInfo(document.engine, page));
}

type BoxGetter = (page: number, left: number, bottom: number, right: number, top: number) => boolean;

function readBox(engine: PdfiumEngine, page: number, getter: BoxGetter): PageBox | null {
  return withScratch(engine, 4, (ptr) => {
    if (!getter(page, ptr, ptr + 4, ptr + 8, ptr + 12)) return null;
    const [left, bottom, right, top] = [0, 4, 8, 12].map((offset) => readFloat(engine, ptr + offset));
    return normaliseBox(left!, bottom!, right!, top!);
  });
}

/** A loaded page's crop box, else media box, else {0, 0, width, height}. */
export function readLoadedPageBox(engine: PdfiumEngine, page: number): PageBox {
  return choosePageBox(
    readBox(engine, page, engine.FPDFPage_GetCropBox),
    readBox(engine, page, engine.FPDFPage_GetMediaBox),
    engine.FPDF_GetPageWidthF(page),
    engine.FPDF_GetPageHeightF(page),
  );
}

/** The page's crop box, else media box, else {0, 0, width, height}. */
export function readPageBox(document: PdfiumDocument, pageIndex: number): PageBox | null {
  return withPage(document, pageIndex, (page) => readLoadedPageBox(document.engine, page));
}

/** Imports page `pageNumber` (1-based) of `source` into `destination` at `index`. */
export function importPage(
  destination: PdfiumDocument,
  source: PdfiumDocument,
  pageNumber: number,
  index: number,
): boolean {
  return destination.engine.FPDF_ImportPages(destination.handle, source.handle, String(pageNumber), index);
}

/**
 * Imports pages of `source` (0-based indices, in order, repeats allowed) into
 * `destination` at `index` in one call, so resources the pages share are copied once.
 */
export function importPagesByIndex(
  destination: PdfiumDocument,
  source: PdfiumDocument,
  pageIndices: readonly number[],
  index: number,
): boolean {
  const { engine } = destination;
  return withInt32Array(engine, pageIndices, (ptr) =>
    engine.FPDF_ImportPagesByIndex(destination.handle, source.handle, ptr, pageIndices.length, index),
  );
}

/** Moves the pages at `pageIndices` (0-based, no repeats), in that order, to start at `destinationIndex`. */
export function movePages(
  document: PdfiumDocument,
  pageIndices: readonly number[],
  destinationIndex: number,
): boolean {
  const { engine } = document;
  return withInt32Array(engine, pageIndices, (ptr) =>
    engine.FPDF_MovePages(document.handle, ptr, pageIndices.length, destinationIndex),
  );
}

export function setPageRotation(document: PdfiumDocument, pageIndex: number, quarterTurns: number): boolean {
  return (
    withPage(document, pageIndex, (page) => {
      document.engine.FPDFPage_SetRotation(page, rotationToQuarterTurns(quarterTurns * 90));
      return true;
    }) ?? false
  );
}

/** A new blank page of the given size in points at `index`. */
export function createPage(document: PdfiumDocument, index: number, width: number, height: number): boolean {
  const { engine } = document;
  const page = engine.FPDFPage_New(document.handle, index, width, height);
  if (!page) return false;
  engine.FPDF_ClosePage(page);
  return true;
}

/** A new empty document, closed with `closePdfiumDocument`. */
export function createEmptyDocument(engine: PdfiumEngine): PdfiumDocument {
  const handle = engine.FPDF_CreateNewDocument();
  if (!handle) throw new Error('PDFium: could not create a document');
  return trackPdfiumDocument({ engine, handle, shared: false, closed: false, memory: 0 });
}
