// Reads the annotations a file already holds through PDFium, the engine the viewer
// writes with, so what is read names the same objects a save later changes. It needs only
// an engine and an open document, so the viewer's engine worker runs it on the document
// it already shows, and the page runs it on a file of its own (`readExisting.ts`).
import type { PdfiumEngine } from '../../engines/pdfium/pdfiumEngine';
import { readFloat, viewOf, withScratch } from '../../engines/pdfium/pdfiumMemory';
import { EngineText } from '../../forms/backends/pdfium/engineText';
import { Subtype } from '../annotation/subtypes';
import type { TextAlign } from '../annotation/toolStyles';
import type { PdfRect } from '../pages/textGeometry';
import { freeTextLook } from './freeTextLook';
import {
  CUSTOM_DATA_KEY,
  SKIPPED_SUBTYPES,
  type ExistingCustomData,
  type RawAnnotation,
} from './existingAnnotation';

function readRect(engine: PdfiumEngine, annot: number): PdfRect {
  return withScratch(engine, 4, (ptr) => {
    if (!engine.FPDFAnnot_GetRect(annot, ptr)) return [0, 0, 0, 0];
    // FS_RECTF: left, top, right, bottom.
    const [left, top, right, bottom] = [0, 4, 8, 12].map((offset) => readFloat(engine, ptr + offset)) as [
      number,
      number,
      number,
      number,
    ];
    return [Math.min(left, right), Math.min(top, bottom), Math.max(left, right), Math.max(top, bottom)];
  });
}

const COLOR = 0;
function readInt(engine: PdfiumEngine, ptr: number): number {
  return new DataView(viewOf(engine, ptr, 4).slice().buffer).getInt32(0, true);
}

const INTERIOR_COLOR = 1;
const ACTION_URI = 3;
const FILLED_SUBTYPES: ReadonlySet<number> = new Set([Subtype.Square, Subtype.Circle, Subtype.Polygon]);

function readColor(engine: PdfiumEngine, annot: number, type: number): string | null {
  // The engine's own reader, unlike PDFium's, also answers for annotations with an appearance.
  return withScratch(engine, 3, (ptr) => {
    if (!engine.EPDFAnnot_GetColor(annot, type, ptr, ptr + 4, ptr + 8)) return null;
    const channels = [0, 4, 8].map((offset) => readInt(engine, ptr + offset) & 255);
    return `#${channels.map((value) => value.toString(16).padStart(2, '0')).join('')}`;
  });
}

function readOpacity(engine: PdfiumEngine, annot: number): number {
  return withScratch(engine, 1, (ptr) =>
    engine.EPDFAnnot_GetOpacity(annot, ptr) ? Math.min(255, Math.max(0, readInt(engine, ptr))) / 255 : 1,
  );
}

function readBorderWidth(engine: PdfiumEngine, annot: number): number {
  return withScratch(engine, 3, (ptr) =>
    engine.FPDFAnnot_GetBorder(annot, ptr, ptr + 4, ptr + 8) ? readFloat(engine, ptr + 8) : 0,
  );
}

function readAlignment(engine: PdfiumEngine, annot: number): TextAlign {
  const value = engine.EPDFAnnot_GetTextAlignment(annot);
  return value === 1 || value === 2 ? value : 0;
}

function parseCustomData(text: string): ExistingCustomData | null {
  if (!text) return null;
  try {
    const value: unknown = JSON.parse(text);
    return value && typeof value === 'object' && !Array.isArray(value) ? (value as ExistingCustomData) : null;
  } catch {
    return null;
  }
}

/** Where a link leads: its URI action's address, else its destination's page. */
function readLinkTarget(
  engine: PdfiumEngine,
  documentHandle: number,
  annot: number,
): Pick<RawAnnotation, 'uri' | 'targetPage'> {
  const link = engine.FPDFAnnot_GetLink(annot);
  if (!link) return {};
  const action = engine.FPDFLink_GetAction(link);
  if (action && engine.FPDFAction_GetType(action) === ACTION_URI) {
    const length = engine.FPDFAction_GetURIPath(documentHandle, action, 0, 0);
    if (length > 1) {
      const uri = withScratch(engine, Math.ceil(length / 4), (ptr) => {
        engine.FPDFAction_GetURIPath(documentHandle, action, ptr, length);
        return new TextDecoder('latin1').decode(viewOf(engine, ptr, length - 1));
      });
      return { uri };
    }
  }
  const destination = engine.FPDFLink_GetDest(documentHandle, link);
  const page = destination ? engine.FPDFDest_GetDestPageIndex(documentHandle, destination) : -1;
  return page >= 0 ? { targetPage: page } : {};
}

const MARKUP_SUBTYPES: ReadonlySet<number> = new Set([
  Subtype.Highlight,
  Subtype.Underline,
  Subtype.Squiggly,
  Subtype.StrikeOut,
]);

function readFloats(engine: PdfiumEngine, ptr: number, count: number): number[] {
  return Array.from({ length: count }, (_, at) => readFloat(engine, ptr + at * 4));
}

function pairs(values: readonly number[]): Array<[number, number]> {
  const points: Array<[number, number]> = [];
  for (let at = 0; at + 1 < values.length; at += 2) points.push([values[at]!, values[at + 1]!]);
  return points;
}

/** The points of one ink stroke, or of a polygon's corners (FS_POINTF pairs). */
function readPoints(
  engine: PdfiumEngine,
  read: (buffer: number, length: number) => number,
): Array<[number, number]> {
  const count = read(0, 0);
  if (count <= 0) return [];
  return withScratch(engine, count * 2, (ptr) =>
    pairs(readFloats(engine, ptr, 2 * Math.min(count, read(ptr, count)))),
  );
}

/** What is drawn inside the bounds: markup pieces, ink strokes, corners or a line's ends. */
function readGeometry(
  engine: PdfiumEngine,
  annot: number,
  subtype: number,
): Pick<RawAnnotation, 'quads' | 'strokes' | 'vertices' | 'line'> {
  if (MARKUP_SUBTYPES.has(subtype)) {
    const count = engine.FPDFAnnot_CountAttachmentPoints(annot);
    const quads: PdfRect[] = [];
    for (let index = 0; index < count; index++) {
      withScratch(engine, 8, (ptr) => {
        if (!engine.FPDFAnnot_GetAttachmentPoints(annot, index, ptr)) return;
        const [xs, ys] = [0, 1].map((axis) => readFloats(engine, ptr, 8).filter((_, at) => at % 2 === axis));
        quads.push([Math.min(...xs!), Math.min(...ys!), Math.max(...xs!), Math.max(...ys!)]);
      });
    }
    return quads.length > 0 ? { quads } : {};
  }
  if (subtype === Subtype.Ink) {
    const strokes = Array.from({ length: engine.FPDFAnnot_GetInkListCount(annot) }, (_, path) =>
      readPoints(engine, (buffer, length) => engine.FPDFAnnot_GetInkListPath(annot, path, buffer, length)),
    ).filter((stroke) => stroke.length > 0);
    return strokes.length > 0 ? { strokes } : {};
  }
  if (subtype === Subtype.Polygon || subtype === Subtype.PolyLine) {
    const vertices = readPoints(engine, (buffer, length) =>
      engine.FPDFAnnot_GetVertices(annot, buffer, length),
    );
    return vertices.length > 0 ? { vertices } : {};
  }
  if (subtype === Subtype.Line) {
    return withScratch(engine, 4, (ptr) =>
      engine.FPDFAnnot_GetLine(annot, ptr, ptr + 8)
        ? { line: readFloats(engine, ptr, 4) as [number, number, number, number] }
        : {},
    );
  }
  return {};
}

function readAnnotation(
  engine: PdfiumEngine,
  text: EngineText,
  documentHandle: number,
  page: number,
  pageIndex: number,
  index: number,
) {
  const annot = engine.FPDFPage_GetAnnot(page, index);
  if (!annot) return null;
  try {
    const subtype = engine.FPDFAnnot_GetSubtype(annot);
    if (SKIPPED_SUBTYPES.has(subtype)) return null;
    const string = (key: string) =>
      text.read((buffer, length) => engine.FPDFAnnot_GetStringValue(annot, key, buffer, length));
    const parent = engine.FPDFAnnot_GetLinkedAnnot(annot, 'IRT');
    let inReplyToObject = 0;
    if (parent) {
      inReplyToObject = engine.EPDFAnnot_GetObjectNumber(parent);
      engine.FPDFPage_CloseAnnot(parent);
    }
    const raw: RawAnnotation = {
      pageIndex,
      index,
      objectNumber: engine.EPDFAnnot_GetObjectNumber(annot),
      subtype,
      rect: readRect(engine, annot),
      name: string('NM'),
      contents: string('Contents'),
      author: string('T'),
      modified: string('M'),
      created: string('CreationDate'),
      inReplyToObject,
      replyType: string('RT'),
      customData: parseCustomData(string(CUSTOM_DATA_KEY)),
      color: readColor(engine, annot, COLOR),
      // The engine answers the stroke colour where there is no interior, so only shapes are asked.
      fillColor: FILLED_SUBTYPES.has(subtype) ? readColor(engine, annot, INTERIOR_COLOR) : null,
      opacity: readOpacity(engine, annot),
      strokeWidth: readBorderWidth(engine, annot),
      ...(subtype === Subtype.Link ? readLinkTarget(engine, documentHandle, annot) : {}),
      ...readGeometry(engine, annot, subtype),
      ...(subtype === Subtype.FreeText
        ? {
            ...freeTextLook({ da: string('DA'), ds: string('DS'), rc: string('RC') }),
            textAlign: readAlignment(engine, annot),
          }
        : {}),
    };
    return raw;
  } finally {
    engine.FPDFPage_CloseAnnot(annot);
  }
}

/** Reads the annotations of an open document page by page; `dispose` frees its scratch memory. */
export class AnnotationReader {
  private readonly text: EngineText;
  readonly pageCount: number;

  constructor(
    private readonly engine: PdfiumEngine,
    private readonly documentHandle: number,
  ) {
    this.text = new EngineText(engine);
    this.pageCount = engine.FPDF_GetPageCount(documentHandle);
  }

  /** A page's annotations except popups and form widgets, in the page's order. */
  readPage(pageIndex: number): RawAnnotation[] {
    const { engine, documentHandle, text } = this;
    const raw: RawAnnotation[] = [];
    const page = engine.FPDF_LoadPage(documentHandle, pageIndex);
    if (!page) return raw;
    try {
      const count = engine.FPDFPage_GetAnnotCount(page);
      for (let index = 0; index < count; index++) {
        const item = readAnnotation(engine, text, documentHandle, page, pageIndex, index);
        if (item) raw.push(item);
      }
    } finally {
      engine.FPDF_ClosePage(page);
    }
    return raw;
  }

  dispose(): void {
    this.text.dispose();
  }
}
