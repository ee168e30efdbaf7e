// The picture of one of the file's own annotations as its move, resize, restyle or new
// text will save it: the edit is applied to a scratch copy of the document and the annotation
// alone is drawn, so the page shows what the save writes.
import {
  choosePageBox,
  normaliseBox,
  withPdfiumDocument,
  type PageBox,
  type PdfiumEngine,
} from '../../engines';
import { readFloat, viewOf, withScratch } from '../../engines/pdfium/pdfiumMemory';
import type { ExistingEdit } from '../annotation/annotationHistory';
import { Subtype } from '../annotation/toolStyles';
import { indexOf, setString } from '../save/writeEdits';
import { applyExistingLook } from './applyLook';
import type { ExistingAnnotation } from './existingAnnotation';

const BGRA = 4;
/** Enough for a sharp picture on a high-density screen without a huge scratch bitmap. */
const MAX_SIDE = 2048;

export interface LookPixels {
  width: number;
  height: number;
  /** Red, green, blue, alpha. */
  rgba: Uint8ClampedArray;
}

function readBox(
  engine: PdfiumEngine,
  page: number,
  read: (page: number, l: number, b: number, r: number, t: number) => boolean,
): PageBox | null {
  return withScratch(engine, 4, (ptr) =>
    read(page, ptr, ptr + 4, ptr + 8, ptr + 12)
      ? normaliseBox(
          ...([0, 4, 8, 12].map((at) => readFloat(engine, ptr + at)) as [number, number, number, number]),
        )
      : null,
  );
}

/** Draws the edited annotation at `scale` pixels per page unit; null when it cannot be found or drawn. */
export function renderEditedLook(
  bytes: ArrayBuffer | Uint8Array,
  target: ExistingAnnotation,
  edit: ExistingEdit,
  scale: number,
): Promise<LookPixels | null> {
  return withPdfiumDocument(bytes, undefined, (document, engine) => {
    const page = engine.FPDF_LoadPage(document.handle, target.pageIndex);
    if (!page) return null;
    try {
      const index = indexOf(engine, page, target);
      const annot = index >= 0 ? engine.FPDFPage_GetAnnot(page, index) : 0;
      if (!annot) return null;
      try {
        const newText = target.subtype === Subtype.FreeText ? edit.contents : undefined;
        if (newText !== undefined) setString(engine, annot, 'Contents', newText);
        const restyled = applyExistingLook(engine, annot, target.subtype, target.rect, edit);
        if (newText !== undefined && !restyled) engine.EPDFAnnot_GenerateAppearance(annot);
        const box = choosePageBox(
          readBox(engine, page, (...args) => engine.FPDFPage_GetCropBox(...args)),
          readBox(engine, page, (...args) => engine.FPDFPage_GetMediaBox(...args)),
          engine.FPDF_GetPageWidthF(page),
          engine.FPDF_GetPageHeightF(page),
        );
        const [x1, y1, x2, y2] = edit.rect ?? target.rect;
        const [left, top] = [Math.min(x1, x2), Math.max(y1, y2)];
        const fit = Math.min(
          scale,
          MAX_SIDE / Math.max(1, Math.abs(x2 - x1)),
          MAX_SIDE / Math.max(1, Math.abs(y2 - y1)),
        );
        const width = Math.max(1, Math.ceil(Math.abs(x2 - x1) * fit));
        const height = Math.max(1, Math.ceil(Math.abs(y2 - y1) * fit));
        const bitmap = engine.FPDFBitmap_Create(width, height, 1);
        if (!bitmap) return null;
        try {
          engine.FPDFBitmap_FillRect(bitmap, 0, 0, width, height, 0);
          // The engine's own placement puts the page's top-left corner at the origin.
          const matrix = [fit, 0, 0, fit, -(left - box.left) * fit, -(box.top - top) * fit];
          const drawn = withScratch(engine, 6, (ptr) => {
            viewOf(engine, ptr, 24).set(new Uint8Array(Float32Array.from(matrix).buffer));
            return engine.EPDF_RenderAnnotBitmap(bitmap, page, annot, 0, ptr, 0);
          });
          if (!drawn) return null;
          const source = viewOf(engine, engine.FPDFBitmap_GetBuffer(bitmap), width * height * BGRA);
          const rgba = new Uint8ClampedArray(source.length);
          for (let at = 0; at < source.length; at += 4) {
            rgba[at] = source[at + 2]!;
            rgba[at + 1] = source[at + 1]!;
            rgba[at + 2] = source[at]!;
            rgba[at + 3] = source[at + 3]!;
          }
          return { width, height, rgba };
        } finally {
          engine.FPDFBitmap_Destroy(bitmap);
        }
      } finally {
        engine.FPDFPage_CloseAnnot(annot);
      }
    } finally {
      engine.FPDF_ClosePage(page);
    }
  });
}
