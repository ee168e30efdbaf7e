// Rendering one page to RGBA pixels. Encoding to an image happens after the engine
// task, so the engine is free again while the canvas works.
import type { PdfiumDocument } from './pdfiumDocuments';
import { viewOf } from './pdfiumMemory';
import { readLoadedPageInfo, withPage, type PdfiumPageInfo } from './pageOperations';

const FPDF_ANNOT = 0x01;
const FPDF_REVERSE_BYTE_ORDER = 0x10;
const WHITE = 0xffffffff;

export interface RenderedPage {
  width: number;
  height: number;
  /** Tightly packed RGBA rows. */
  pixels: Uint8ClampedArray<ArrayBuffer>;
  info: PdfiumPageInfo;
}

export interface RenderOptions {
  scale: number;
  /** True: as displayed (the page's rotation applied). False: the page as stored, unrotated. */
  applyRotation: boolean;
}

/** Bitmap size and extra quarter turns for one page; pure, so it can be checked alone. */
export function renderGeometry(
  info: PdfiumPageInfo,
  options: RenderOptions,
): { width: number; height: number; rotate: number } {
  const turns = ((info.rotation % 4) + 4) % 4;
  const sideways = !options.applyRotation && (turns === 1 || turns === 3);
  const [baseWidth, baseHeight] = sideways ? [info.height, info.width] : [info.width, info.height];
  return {
    width: Math.max(1, Math.round(baseWidth * options.scale)),
    height: Math.max(1, Math.round(baseHeight * options.scale)),
    rotate: options.applyRotation ? 0 : (4 - turns) % 4,
  };
}

/** The page's pixels, or null when the page cannot be loaded or rendered. */
export function renderPdfiumPage(
  document: PdfiumDocument,
  pageIndex: number,
  options: RenderOptions,
): RenderedPage | null {
  const { engine } = document;
  return withPage(document, pageIndex, (page) => {
    const info = readLoadedPageInfo(engine, page);
    const { width, height, rotate } = renderGeometry(info, options);
    const bitmap = engine.FPDFBitmap_Create(width, height, 1);
    if (!bitmap) return null;
    try {
      engine.FPDFBitmap_FillRect(bitmap, 0, 0, width, height, WHITE);
      engine.FPDF_RenderPageBitmap(
        bitmap,
        page,
        0,
        0,
        width,
        height,
        rotate,
        FPDF_ANNOT | FPDF_REVERSE_BYTE_ORDER,
      );
      const stride = engine.FPDFBitmap_GetStride(bitmap);
      const source = viewOf(engine, engine.FPDFBitmap_GetBuffer(bitmap), stride * height);
      const pixels = new Uint8ClampedArray(width * height * 4);
      const rowBytes = width * 4;
      for (let row = 0; row < height; row++) {
        pixels.set(source.subarray(row * stride, row * stride + rowBytes), row * rowBytes);
      }
      return { width, height, pixels, info };
    } finally {
      engine.FPDFBitmap_Destroy(bitmap);
    }
  });
}
