import { engineHeaps } from '../engine/memory';
import type { PdfiumEngine } from '../engine/pdfiumEngine';
import { EditorDocument } from '../model/editorDocument';
import type { PageModel } from '../model/pageModel';

/** Draws a page on white at `scale` pixels per point and reads the pixels (BGRA rows of `stride` bytes). */
export function drawn<T>(
  engine: PdfiumEngine,
  page: PageModel,
  scale: number,
  read: (pixels: Uint8Array, stride: number, width: number, height: number) => T,
): T {
  const width = Math.max(1, Math.ceil(page.width * scale));
  const height = Math.max(1, Math.ceil(page.height * scale));
  const bitmap = engine.FPDFBitmap_Create(width, height, 1);
  try {
    engine.FPDFBitmap_FillRect(bitmap, 0, 0, width, height, 0xffffffff);
    engine.FPDF_RenderPageBitmap(bitmap, page.handle, 0, 0, width, height, 0, 0);
    const stride = engine.FPDFBitmap_GetStride(bitmap);
    const start = engine.FPDFBitmap_GetBuffer(bitmap);
    return read(engineHeaps(engine).HEAPU8.subarray(start, start + stride * height), stride, width, height);
  } finally {
    engine.FPDFBitmap_Destroy(bitmap);
  }
}

/** A fingerprint of how the engine draws each of the first `count` pages (all when omitted). */
export function drawnPages(engine: PdfiumEngine, bytes: Uint8Array, count = Infinity, scale = 1): string[] {
  const document = EditorDocument.open(engine, bytes);
  try {
    return Array.from({ length: Math.min(document.pageCount, count) }, (_, index) =>
      drawn(engine, document.page(index), scale, (pixels, _stride, width, height) => {
        let hash = 0x811c9dc5;
        for (const value of pixels) hash = Math.imul(hash ^ value, 0x01000193);
        return `${width}x${height}:${(hash >>> 0).toString(16)}`;
      }),
    );
  } finally {
    document.dispose();
  }
}

/** How many pixels the engine inks inside a rectangle of the first page (page space, y up), at 2 px per point. */
export function inkIn(
  engine: PdfiumEngine,
  bytes: Uint8Array,
  [left, bottom, right, top]: readonly [number, number, number, number],
): number {
  const scale = 2;
  const document = EditorDocument.open(engine, bytes);
  try {
    const page = document.page(0);
    return drawn(engine, page, scale, (pixels, stride) => {
      let inked = 0;
      for (let y = Math.floor((page.height - top) * scale); y < (page.height - bottom) * scale; y += 1)
        for (let x = Math.floor(left * scale); x < right * scale; x += 1)
          if ((pixels[y * stride + x * 4] ?? 255) < 200) inked += 1;
      return inked;
    });
  } finally {
    document.dispose();
  }
}
