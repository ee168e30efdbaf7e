import { engineHeaps } from '../engine/memory';
import type { PdfiumEngine } from '../engine/pdfiumEngine';
import { EditorDocument } from '../model/editorDocument';

/** A fingerprint of how the engine draws each of the first `count` pages (all when omitted). */
export function drawnPages(engine: PdfiumEngine, bytes: Uint8Array, count = Infinity, scale = 1): string[] {
  const document = EditorDocument.open(engine, bytes);
  try {
    return Array.from({ length: Math.min(document.pageCount, count) }, (_, index) => {
      const page = document.page(index);
      const width = Math.max(1, Math.ceil(page.width * scale));
      const height = Math.max(1, Math.ceil(page.height * scale));
      const bitmap = engine.FPDFBitmap_Create(width, height, 1);
      try {
        engine.FPDFBitmap_FillRect(bitmap, 0, 0, width, height, 0xffffffff);
        engine.FPDF_RenderPageBitmap(bitmap, page.handle, 0, 0, width, height, 0, 0);
        const stride = engine.FPDFBitmap_GetStride(bitmap);
        const start = engine.FPDFBitmap_GetBuffer(bitmap);
        const heap = engineHeaps(engine).HEAPU8;
        let hash = 0x811c9dc5;
        for (let at = start; at < start + stride * height; at += 1)
          hash = Math.imul(hash ^ (heap[at] ?? 0), 0x01000193);
        return `${width}x${height}:${(hash >>> 0).toString(16)}`;
      } finally {
        engine.FPDFBitmap_Destroy(bitmap);
      }
    });
  } finally {
    document.dispose();
  }
}
