import { engineHeaps } from '../engine/memory';
import type { EditorDocument } from '../model/editorDocument';
import type { PageModel } from '../model/pageModel';
import { RENDER_FLAGS, WHITE } from '../stage/renderEditorPage';

/** A rectangle in page space (points, y up). */
export interface PageRect {
  x: number;
  y: number;
  width: number;
  height: number;
}

/** Pixels of a page region, RGBA rows top to bottom, with the page point of its top-left corner. */
export interface Region {
  pixels: Uint8ClampedArray;
  width: number;
  height: number;
  /** Pixels per point. */
  scale: number;
  left: number;
  top: number;
}

/** Only pages shown upright can be measured in page space without a rotation. */
export function analysable(page: PageModel): boolean {
  const d = page.display;
  return d.rotate === 0 && d.a > 0 && d.d > 0 && Math.abs(d.b) < 1e-9 && Math.abs(d.c) < 1e-9;
}

/** Renders a page region on white, annotations included, at the given pixels per point. */
export function renderRegion(
  document: EditorDocument,
  page: PageModel,
  rect: PageRect,
  scale: number,
): Region | null {
  const { engine } = document;
  const d = page.display;
  const width = Math.max(8, Math.ceil(rect.width * scale));
  const height = Math.max(8, Math.ceil(rect.height * scale));
  const top = rect.y + rect.height;
  const bitmap = engine.FPDFBitmap_Create(width, height, 1);
  if (!bitmap) return null;
  try {
    engine.FPDFBitmap_FillRect(bitmap, 0, 0, width, height, WHITE);
    const startX = Math.round((d.cropLeft - rect.x) * scale);
    const startY = Math.round((top - (d.cropBottom + d.cropHeight)) * scale);
    engine.FPDF_RenderPageBitmap(
      bitmap,
      page.handle,
      startX,
      startY,
      Math.round(d.cropWidth * scale),
      Math.round(d.cropHeight * scale),
      0,
      RENDER_FLAGS,
    );
    const stride = engine.FPDFBitmap_GetStride(bitmap);
    const buffer = engine.FPDFBitmap_GetBuffer(bitmap);
    const heap = engineHeaps(engine).HEAPU8;
    const pixels = new Uint8ClampedArray(width * height * 4);
    for (let row = 0; row < height; row += 1) {
      const start = buffer + row * stride;
      pixels.set(heap.subarray(start, start + width * 4), row * width * 4);
    }
    return { pixels, width, height, scale, left: rect.x, top };
  } finally {
    engine.FPDFBitmap_Destroy(bitmap);
  }
}

export const luma = (pixels: Uint8ClampedArray, at: number): number =>
  0.299 * (pixels[at] ?? 255) + 0.587 * (pixels[at + 1] ?? 255) + 0.114 * (pixels[at + 2] ?? 255);
