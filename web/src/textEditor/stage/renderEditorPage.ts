import { engineHeaps } from '../engine/memory';
import type { EditorDocument } from '../model/editorDocument';

const FPDF_ANNOT = 0x01;
const FPDF_REVERSE_BYTE_ORDER = 0x10;
/** Annotations drawn, bytes in RGBA order. */
export const RENDER_FLAGS = FPDF_ANNOT | FPDF_REVERSE_BYTE_ORDER;
export const WHITE = 0xffffffff;

/**
 * Draws a page of the open document as it stands now (edits included): the page
 * with its annotations, then its form widgets, as tightly packed RGBA rows. A page
 * drawn again at the same size may pass its last image, whose pixels are then
 * overwritten: a keystroke's redraw allocates no new bitmap-sized buffer.
 */
export function renderEditorPage(
  document: EditorDocument,
  pageIndex: number,
  width: number,
  height: number,
  reuse: ImageData | null = null,
): ImageData {
  const { engine } = document;
  const page = document.page(pageIndex);
  const bitmap = engine.FPDFBitmap_Create(width, height, 1);
  if (!bitmap) throw new Error(`The engine could not make a ${width} × ${height} bitmap`);
  try {
    engine.FPDFBitmap_FillRect(bitmap, 0, 0, width, height, WHITE);
    engine.FPDF_RenderPageBitmap(bitmap, page.handle, 0, 0, width, height, 0, RENDER_FLAGS);
    document.notifyFormPageLoaded(page);
    const form = document.formFillHandle;
    if (form) engine.FPDF_FFLDraw(form, bitmap, page.handle, 0, 0, width, height, 0, RENDER_FLAGS);
    const stride = engine.FPDFBitmap_GetStride(bitmap);
    const buffer = engine.FPDFBitmap_GetBuffer(bitmap);
    const heap = engineHeaps(engine).HEAPU8;
    const image =
      reuse && reuse.width === width && reuse.height === height
        ? reuse
        : new ImageData(new Uint8ClampedArray(width * height * 4), width, height);
    const pixels = image.data;
    const rowBytes = width * 4;
    if (stride === rowBytes) pixels.set(heap.subarray(buffer, buffer + rowBytes * height));
    else
      for (let row = 0; row < height; row += 1) {
        const start = buffer + row * stride;
        pixels.set(heap.subarray(start, start + rowBytes), row * rowBytes);
      }
    return image;
  } finally {
    engine.FPDFBitmap_Destroy(bitmap);
  }
}
