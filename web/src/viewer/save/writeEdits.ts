// Writes the viewer's pending annotations and redaction marks into the PDF through
// PDFium and answers the new file's bytes. Redaction marks are applied for real: the
// text, images and paths under them leave the content, not just get covered.
import {
  closePdfiumDocument,
  openPdfiumDocument,
  runPdfiumTask,
  savePdfiumDocument,
  type PdfiumEngine,
} from '../../engines';
import { copyIn, release } from '../../engines/pdfium/pdfiumMemory';
import type { PendingAnnotation } from '../annotation/annotationHistory';
import { Subtype } from '../annotation/toolStyles';
import type { PdfRect } from '../pages/textGeometry';

const COLOR = 0;
const INTERIOR_COLOR = 1;
const FLAG_PRINT = 4;
/** The custom entry that records which tool made an annotation. */
export const CUSTOM_DATA_KEY = 'VQCustomData';

function hexToRgb(hex: string): [number, number, number] {
  const clean = hex.replace('#', '');
  const full = clean.length === 3 ? [...clean].map((char) => char + char).join('') : clean.padEnd(6, '0');
  const value = parseInt(full.slice(0, 6), 16) || 0;
  return [(value >> 16) & 255, (value >> 8) & 255, value & 255];
}

function withFloats<T>(engine: PdfiumEngine, values: number[], work: (ptr: number) => T): T {
  const ptr = copyIn(engine, new Uint8Array(Float32Array.from(values).buffer));
  try {
    return work(ptr);
  } finally {
    release(engine, ptr);
  }
}

function withWide<T>(engine: PdfiumEngine, text: string, work: (ptr: number) => T): T {
  const bytes = new Uint8Array((text.length + 1) * 2);
  for (let index = 0; index < text.length; index++) {
    const code = text.charCodeAt(index);
    bytes[index * 2] = code & 255;
    bytes[index * 2 + 1] = code >> 8;
  }
  const ptr = copyIn(engine, bytes);
  try {
    return work(ptr);
  } finally {
    release(engine, ptr);
  }
}

/** FS_RECTF is left, top, right, bottom. */
const rectValues = ([x1, y1, x2, y2]: PdfRect) => [
  Math.min(x1, x2),
  Math.max(y1, y2),
  Math.max(x1, x2),
  Math.min(y1, y2),
];

/** FS_QUADPOINTSF: upper left, upper right, lower left, lower right. */
const quadValues = ([x1, y1, x2, y2]: PdfRect) => {
  const [left, right, bottom, top] = [Math.min(x1, x2), Math.max(x1, x2), Math.min(y1, y2), Math.max(y1, y2)];
  return [left, top, right, top, left, bottom, right, bottom];
};

function setString(engine: PdfiumEngine, annot: number, key: string, value: string): void {
  withWide(engine, value, (ptr) => engine.FPDFAnnot_SetStringValue(annot, key, ptr));
}

function setColor(engine: PdfiumEngine, annot: number, type: number, hex: string, alpha = 255): void {
  const [r, g, b] = hexToRgb(hex);
  engine.FPDFAnnot_SetColor(annot, type, r, g, b, alpha);
}

function writeOne(engine: PdfiumEngine, page: number, item: PendingAnnotation): void {
  const annot = engine.FPDFPage_CreateAnnot(page, item.subtype);
  if (!annot) throw new Error(`PDFium could not create an annotation of subtype ${item.subtype}`);
  try {
    withFloats(engine, rectValues(item.rect), (ptr) => engine.FPDFAnnot_SetRect(annot, ptr));
    engine.FPDFAnnot_SetFlags(annot, FLAG_PRINT);
    setString(engine, annot, 'NM', item.id);
    if (item.customData) setString(engine, annot, CUSTOM_DATA_KEY, JSON.stringify(item.customData));
    if (item.contents !== undefined) setString(engine, annot, 'Contents', item.contents);
    if (item.customData?.author) setString(engine, annot, 'T', item.customData.author);

    if (item.subtype === Subtype.Redact) {
      setColor(engine, annot, INTERIOR_COLOR, item.color);
      setColor(engine, annot, COLOR, item.color);
    } else if (item.subtype === Subtype.Square || item.subtype === Subtype.Circle) {
      setColor(engine, annot, COLOR, item.color);
      if (item.fillColor) setColor(engine, annot, INTERIOR_COLOR, item.fillColor);
    } else if (item.subtype === Subtype.FreeText) {
      const [r, g, b] = hexToRgb(item.color).map((channel) => (channel / 255).toFixed(3));
      setString(engine, annot, 'DA', `/Helv ${item.fontSize ?? 12} Tf ${r} ${g} ${b} rg`);
      if (item.backgroundColor) setColor(engine, annot, COLOR, item.backgroundColor);
    } else {
      setColor(engine, annot, COLOR, item.color);
    }
    engine.EPDFAnnot_SetOpacity(annot, Math.round(item.opacity * 255));
    if (item.subtype !== Subtype.Redact && item.subtype !== Subtype.FreeText)
      engine.FPDFAnnot_SetBorder(annot, 0, 0, item.strokeWidth);

    for (const quad of item.quads ?? []) {
      withFloats(engine, quadValues(quad), (ptr) => engine.FPDFAnnot_AppendAttachmentPoints(annot, ptr));
    }
    for (const stroke of item.strokes ?? []) {
      withFloats(engine, stroke.flat(), (ptr) => engine.FPDFAnnot_AddInkStroke(annot, ptr, stroke.length));
    }
    if (item.line) {
      const [x1, y1, x2, y2] = item.line;
      withFloats(engine, [x1, y1, x2, y2], (ptr) => engine.EPDFAnnot_SetLine(annot, ptr, ptr + 8));
    }
    if (item.subtype === Subtype.Redact) {
      if (!engine.EPDFAnnot_ApplyRedaction(page, annot))
        throw new Error('PDFium could not apply a redaction');
      return;
    }
    engine.EPDFAnnot_GenerateAppearance(annot);
  } finally {
    engine.FPDFPage_CloseAnnot(annot);
  }
}

/**
 * Opens the saved bytes, writes every pending item page by page (annotations first,
 * redactions last so they also remove the annotations they cover) and saves.
 */
export function writeEdits(
  bytes: ArrayBuffer | Uint8Array,
  items: readonly PendingAnnotation[],
): Promise<Uint8Array> {
  return runPdfiumTask((engine) => {
    const document = openPdfiumDocument(engine, bytes instanceof Uint8Array ? bytes : new Uint8Array(bytes));
    try {
      const byPage = new Map<number, PendingAnnotation[]>();
      for (const item of items) byPage.set(item.pageIndex, [...(byPage.get(item.pageIndex) ?? []), item]);
      for (const [pageIndex, pageItems] of byPage) {
        const page = engine.FPDF_LoadPage(document.handle, pageIndex);
        if (!page) throw new Error(`PDFium could not load page ${pageIndex + 1}`);
        try {
          const ordered = [...pageItems].sort(
            (a, b) => Number(a.subtype === Subtype.Redact) - Number(b.subtype === Subtype.Redact),
          );
          for (const item of ordered) writeOne(engine, page, item);
          engine.FPDFPage_GenerateContent(page);
        } finally {
          engine.FPDF_ClosePage(page);
        }
      }
      return savePdfiumDocument(document);
    } finally {
      closePdfiumDocument(document);
    }
  });
}
