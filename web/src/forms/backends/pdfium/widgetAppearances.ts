// The pictures of push buttons and signature fields as the file draws them. The viewer
// lays its own controls over the widgets, so these appearances would otherwise be lost
// under them; only the form layer is drawn (never the page), so the picture is
// transparent wherever the widget draws nothing.
import { viewOf } from '../../../engines/pdfium/pdfiumMemory';
import type { WidgetRecord } from '../../types';
import {
  ANNOT_NOT_SHOWN,
  fieldName,
  forEachWidgetSliced,
  pageSlices,
  withFormPageSliced,
  type FormSession,
} from './formSession';
import { widgetRect } from './extractFields';

const FPDF_ANNOT = 0x01;
const FPDF_REVERSE_BYTE_ORDER = 0x10;
const TRANSPARENT = 0x00000000;
/** Drawn at twice the point size so the picture stays sharp at common zoom levels. */
export const APPEARANCE_SCALE = 2;
/** A cap per side, so a page-sized widget does not make a huge picture. */
const MAX_SIDE = 2000;

export interface WidgetAppearance {
  name: string;
  kind: number;
  widget: WidgetRecord;
  /** Tightly packed RGBA rows of the widget as stored, unrotated. */
  pixels: Uint8ClampedArray<ArrayBuffer>;
  width: number;
  height: number;
}

/** True when any pixel is not fully transparent: an empty appearance stream draws nothing. */
export function drawsAnything(pixels: Uint8ClampedArray): boolean {
  for (let index = 3; index < pixels.length; index += 4) if (pixels[index] !== 0) return true;
  return false;
}

/** Every widget of the wanted field kinds that draws something, page by page; `pause` is awaited before each page and widget. */
export async function renderWidgetAppearances(
  session: FormSession,
  kinds: ReadonlySet<number>,
  pause: () => Promise<void> = pageSlices(),
): Promise<WidgetAppearance[]> {
  const { engine, form, document } = session;
  const found: WidgetAppearance[] = [];
  const count = engine.FPDF_GetPageCount(document.handle);
  for (let index = 0; index < count; index += 1) {
    await pause();
    await withFormPageSliced(session, index, async (page) => {
      const turns = ((engine.FPDFPage_GetRotation(page.handle) % 4) + 4) % 4;
      const pageWidth = page.box.right - page.box.left;
      const pageHeight = page.box.top - page.box.bottom;
      await forEachWidgetSliced(session, page, pause, (annot) => {
        const kind = engine.FPDFAnnot_GetFormFieldType(form, annot);
        if (!kinds.has(kind)) return;
        // An animation's frames are hidden buttons, one over another, hundreds of them.
        if (engine.FPDFAnnot_GetFlags(annot) & ANNOT_NOT_SHOWN) return;
        const widget = widgetRect(session, annot, page);
        if (!widget || widget.width <= 0 || widget.height <= 0) return;
        const scale = Math.min(APPEARANCE_SCALE, MAX_SIDE / widget.width, MAX_SIDE / widget.height);
        const width = Math.max(1, Math.round(widget.width * scale));
        const height = Math.max(1, Math.round(widget.height * scale));
        const bitmap = engine.FPDFBitmap_Create(width, height, 1);
        if (!bitmap) return;
        try {
          engine.FPDFBitmap_FillRect(bitmap, 0, 0, width, height, TRANSPARENT);
          // The page as stored (its turn undone), shifted so the widget's corner is the origin.
          engine.FPDF_FFLDraw(
            form,
            bitmap,
            page.handle,
            Math.round(-widget.x * scale),
            Math.round(-widget.y * scale),
            Math.round(pageWidth * scale),
            Math.round(pageHeight * scale),
            (4 - turns) % 4,
            FPDF_ANNOT | FPDF_REVERSE_BYTE_ORDER,
          );
          const stride = engine.FPDFBitmap_GetStride(bitmap);
          const source = viewOf(engine, engine.FPDFBitmap_GetBuffer(bitmap), stride * height);
          const pixels = new Uint8ClampedArray(width * height * 4);
          const rowBytes = width * 4;
          for (let row = 0; row < height; row += 1)
            pixels.set(source.subarray(row * stride, row * stride + rowBytes), row * rowBytes);
          if (!drawsAnything(pixels)) return;
          found.push({ name: fieldName(session, annot), kind, widget, pixels, width, height });
        } finally {
          engine.FPDFBitmap_Destroy(bitmap);
        }
      });
    });
  }
  return found;
}
