import type { Pixels } from '../../commands/imageData';
import { engineHeaps } from '../../engine/memory';
import type { EditorDocument } from '../../model/editorDocument';

/** Bytes per pixel of the engine's bitmap formats: grey, BGR, BGRx and BGRA. */
const FORMAT_BYTES: Record<number, number> = { 1: 1, 2: 3, 3: 4, 4: 4 };

/** An image object's own pixels, unturned and at its own size, as RGBA; null when the engine has none. */
export function imagePixels(document: EditorDocument, pageIndex: number, imageId: string): Pixels | null {
  const image = document.page(pageIndex).images.find((candidate) => candidate.id === imageId);
  if (!image) return null;
  const { engine } = document;
  const bitmap = engine.FPDFImageObj_GetBitmap(image.pdfiumObjPtr);
  if (!bitmap) return null;
  try {
    const width = engine.FPDFBitmap_GetWidth(bitmap);
    const height = engine.FPDFBitmap_GetHeight(bitmap);
    const format = engine.FPDFBitmap_GetFormat(bitmap);
    const step = FORMAT_BYTES[format];
    if (!step || width <= 0 || height <= 0) return null;
    const stride = engine.FPDFBitmap_GetStride(bitmap);
    const heap = engineHeaps(engine).HEAPU8;
    const buffer = engine.FPDFBitmap_GetBuffer(bitmap);
    const rgba = new Uint8ClampedArray(width * height * 4);
    for (let y = 0; y < height; y += 1) {
      const row = buffer + y * stride;
      for (let x = 0; x < width; x += 1) {
        const from = row + x * step;
        const to = (y * width + x) * 4;
        if (step === 1) {
          rgba[to] = rgba[to + 1] = rgba[to + 2] = heap[from]!;
        } else {
          rgba[to] = heap[from + 2]!;
          rgba[to + 1] = heap[from + 1]!;
          rgba[to + 2] = heap[from]!;
        }
        rgba[to + 3] = format === 4 ? heap[from + 3]! : 255;
      }
    }
    return { rgba, width, height };
  } finally {
    engine.FPDFBitmap_Destroy(bitmap);
  }
}
