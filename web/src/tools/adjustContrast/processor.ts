import type { PDFDocumentProxy } from 'pdfjs-dist/types/src/display/api';

import {
  closePdfiumDocument,
  createEmptyDocument,
  runPdfiumTask,
  savePdfiumDocument,
} from '../../engines/pdfium';
import type { PdfiumDocument } from '../../engines/pdfium/pdfiumDocuments';
import { pdfDocumentManager } from '../../engines/pdfjs';
import { readBlobBytes } from '../../lib/readBlob';
import type { CustomOutput } from '../run/runOutcome';
import type { RunInput } from '../run/runInput';
import { applyColorTransform, poolSize, runPool, type ColorAdjustments } from './colorTransform';

const RENDER_SCALE = 2;

export interface PagePixels {
  width: number;
  height: number;
  data: Uint8ClampedArray;
}

/** Renders one page of a PDF.js document at twice its size in points; fails when no canvas is given. */
export async function renderPagePixels(document: PDFDocumentProxy, pageNumber: number): Promise<PagePixels> {
  const page = await document.getPage(pageNumber);
  try {
    const viewport = page.getViewport({ scale: RENDER_SCALE });
    const canvas = window.document.createElement('canvas');
    canvas.width = Math.max(1, Math.floor(viewport.width));
    canvas.height = Math.max(1, Math.floor(viewport.height));
    const context = canvas.getContext('2d', { willReadFrequently: true });
    if (!context) throw new Error(`page ${pageNumber}: no canvas context`);
    await page.render({ canvas, canvasContext: context, viewport }).promise;
    const image = context.getImageData(0, 0, canvas.width, canvas.height);
    canvas.width = 0;
    canvas.height = 0;
    return { width: image.width, height: image.height, data: image.data };
  } finally {
    page.cleanup();
  }
}

/** RGBA rows into the engine's BGRA bitmap, row by row when the bitmap pads its rows. */
function fillBitmap(heap: Uint8Array, bufferPtr: number, stride: number, pixels: PagePixels): void {
  const { width, height, data } = pixels;
  for (let y = 0; y < height; y += 1) {
    const row = bufferPtr + y * stride;
    const source = y * width * 4;
    for (let x = 0; x < width; x += 1) {
      const from = source + x * 4;
      const to = row + x * 4;
      heap[to] = data[from + 2]!;
      heap[to + 1] = data[from + 1]!;
      heap[to + 2] = data[from]!;
      heap[to + 3] = data[from + 3]!;
    }
  }
}

/** Adds one image page of half the pixel size, so the page keeps its size in points. Fails loudly. */
export function appendImagePage(document: PdfiumDocument, index: number, pixels: PagePixels): void {
  const { engine } = document;
  const page = engine.FPDFPage_New(
    document.handle,
    index,
    pixels.width / RENDER_SCALE,
    pixels.height / RENDER_SCALE,
  );
  if (!page) throw new Error(`page ${index + 1}: the engine could not create a page`);
  try {
    const bitmap = engine.FPDFBitmap_Create(pixels.width, pixels.height, 1);
    if (!bitmap) throw new Error(`page ${index + 1}: the engine could not create a bitmap`);
    try {
      const heap = (engine.pdfium as unknown as { HEAPU8: Uint8Array }).HEAPU8;
      fillBitmap(heap, engine.FPDFBitmap_GetBuffer(bitmap), engine.FPDFBitmap_GetStride(bitmap), pixels);
      const image = engine.FPDFPageObj_NewImageObj(document.handle);
      if (!image) throw new Error(`page ${index + 1}: the engine could not create an image`);
      const placed =
        engine.FPDFImageObj_SetBitmap(0, 0, image, bitmap) &&
        engine.FPDFImageObj_SetMatrix(
          image,
          pixels.width / RENDER_SCALE,
          0,
          0,
          pixels.height / RENDER_SCALE,
          0,
          0,
        );
      if (!placed) {
        engine.FPDFPageObj_Destroy(image);
        throw new Error(`page ${index + 1}: the image could not be filled or placed`);
      }
      engine.FPDFPage_InsertObject(page, image);
      if (!engine.FPDFPage_GenerateContent(page))
        throw new Error(`page ${index + 1}: the page content could not be written`);
    } finally {
      engine.FPDFBitmap_Destroy(bitmap);
    }
  } finally {
    engine.FPDF_ClosePage(page);
  }
}

/** One file: every page rendered, adjusted and stored as an image page of a new PDF. */
export async function adjustFile(file: File, adjustments: ColorAdjustments): Promise<File> {
  const bytes = new Uint8Array(await readBlobBytes(file));
  const source = await pdfDocumentManager.createDocument(bytes, {
    disableAutoFetch: true,
    disableStream: true,
  });
  let target: PdfiumDocument | null = null;
  try {
    target = await runPdfiumTask((engine) => createEmptyDocument(engine));
    for (let pageNumber = 1; pageNumber <= source.numPages; pageNumber += 1) {
      const pixels = await renderPagePixels(source, pageNumber);
      applyColorTransform(pixels.data, adjustments);
      const document = target;
      await runPdfiumTask(() => appendImagePage(document, pageNumber - 1, pixels));
    }
    const document = target;
    const saved = await runPdfiumTask(() => savePdfiumDocument(document));
    return new File([saved as Uint8Array<ArrayBuffer>], file.name, { type: 'application/pdf' });
  } finally {
    await pdfDocumentManager.destroyDocument(source);
    const document = target;
    if (document) await runPdfiumTask(() => closePdfiumDocument(document)).catch(() => undefined);
  }
}

/**
 * Adjusts every input, a few files at a time. A page that cannot be made fails
 * its file and with it the whole run, so no input is replaced by a document with
 * pages missing.
 */
export async function adjustContrastProcessor(
  adjustments: ColorAdjustments,
  inputs: readonly RunInput[],
  adjust: (file: File, adjustments: ColorAdjustments) => Promise<File> = adjustFile,
): Promise<{ files: CustomOutput[]; consumedAllInputs: boolean }> {
  const size = poolSize(
    typeof navigator === 'undefined' ? undefined : navigator.hardwareConcurrency,
    inputs.length,
  );
  const files = await runPool(inputs, size, async (input) => ({
    file: await adjust(input.file, adjustments),
    sourceFileId: input.fileId,
  }));
  return { files, consumedAllInputs: false };
}
