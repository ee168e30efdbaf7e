// Carries a move, resize or restyle into one of the file's own annotations in PDFium,
// for the save and for the picture the page shows until then.
import type { PdfiumEngine } from '../../engines';
import { allocate, copyIn, readFloat, release } from '../../engines/pdfium/pdfiumMemory';
import { EngineText } from '../../forms/backends/pdfium/engineText';
import type { ExistingEdit } from '../annotation/annotationHistory';
import { rectMapping } from '../annotation/reshape';
import { Subtype } from '../annotation/toolStyles';
import type { PdfRect } from '../pages/textGeometry';
import { restyledEntries, type TextBoxEntries } from './freeTextRestyle';

const COLOR = 0;
const INTERIOR_COLOR = 1;
const POINT_BYTES = 8;

type PointMap = (x: number, y: number) => [number, number];

function hexToRgb(hex: string): [number, number, number] {
  const clean = hex.replace('#', '');
  const full = clean.length === 3 ? [...clean].map((char) => char + char).join('') : clean.padEnd(6, '0');
  const value = parseInt(full.slice(0, 6), 16) || 0;
  return [(value >> 16) & 255, (value >> 8) & 255, value & 255];
}

function floatsIn(engine: PdfiumEngine, values: readonly number[]): number {
  return copyIn(engine, new Uint8Array(Float32Array.from(values).buffer));
}

function readFloats(engine: PdfiumEngine, ptr: number, count: number): number[] {
  return Array.from({ length: count }, (_, index) => readFloat(engine, ptr + index * 4));
}

function mapPairs(values: readonly number[], map: PointMap): number[] {
  const out: number[] = [];
  for (let at = 0; at + 1 < values.length; at += 2) out.push(...map(values[at]!, values[at + 1]!));
  return out;
}

/** Runs `work` on a float buffer written from `values`, freed after. */
function withFloatsIn<T>(engine: PdfiumEngine, values: readonly number[], work: (ptr: number) => T): T {
  const ptr = floatsIn(engine, values);
  try {
    return work(ptr);
  } finally {
    release(engine, ptr);
  }
}

function moveAttachmentPoints(engine: PdfiumEngine, annot: number, map: PointMap): void {
  const count = engine.FPDFAnnot_CountAttachmentPoints(annot);
  const ptr = allocate(engine, 8 * 4);
  try {
    for (let index = 0; index < count; index++) {
      if (!engine.FPDFAnnot_GetAttachmentPoints(annot, index, ptr)) continue;
      const moved = mapPairs(readFloats(engine, ptr, 8), map);
      withFloatsIn(engine, moved, (quad) => engine.FPDFAnnot_SetAttachmentPoints(annot, index, quad));
    }
  } finally {
    release(engine, ptr);
  }
}

function moveInk(engine: PdfiumEngine, annot: number, map: PointMap): void {
  const count = engine.FPDFAnnot_GetInkListCount(annot);
  const strokes: number[][] = [];
  for (let index = 0; index < count; index++) {
    const points = engine.FPDFAnnot_GetInkListPath(annot, index, 0, 0);
    if (points <= 0) continue;
    const ptr = allocate(engine, points * POINT_BYTES);
    try {
      engine.FPDFAnnot_GetInkListPath(annot, index, ptr, points);
      strokes.push(mapPairs(readFloats(engine, ptr, points * 2), map));
    } finally {
      release(engine, ptr);
    }
  }
  if (strokes.length === 0 || !engine.FPDFAnnot_RemoveInkList(annot)) return;
  for (const stroke of strokes) {
    withFloatsIn(engine, stroke, (ptr) => engine.FPDFAnnot_AddInkStroke(annot, ptr, stroke.length / 2));
  }
}

function moveLine(engine: PdfiumEngine, annot: number, map: PointMap): void {
  const ptr = allocate(engine, 2 * POINT_BYTES);
  try {
    if (!engine.FPDFAnnot_GetLine(annot, ptr, ptr + POINT_BYTES)) return;
    const moved = mapPairs(readFloats(engine, ptr, 4), map);
    withFloatsIn(engine, moved, (line) => engine.EPDFAnnot_SetLine(annot, line, line + POINT_BYTES));
  } finally {
    release(engine, ptr);
  }
}

function moveVertices(engine: PdfiumEngine, annot: number, map: PointMap): void {
  const count = engine.FPDFAnnot_GetVertices(annot, 0, 0);
  if (count <= 0) return;
  const ptr = allocate(engine, count * POINT_BYTES);
  try {
    engine.FPDFAnnot_GetVertices(annot, ptr, count);
    const moved = mapPairs(readFloats(engine, ptr, count * 2), map);
    withFloatsIn(engine, moved, (points) => engine.EPDFAnnot_SetVertices(annot, points, count));
  } finally {
    release(engine, ptr);
  }
}

function setColor(engine: PdfiumEngine, annot: number, type: number, hex: string): void {
  // A transparent fill is no fill at all.
  if (hex === 'transparent') {
    engine.EPDFAnnot_ClearColor(annot, type);
    return;
  }
  const [r, g, b] = hexToRgb(hex);
  // PDFium's own setter refuses annotations that already have an appearance, as most have.
  engine.EPDFAnnot_SetColor(annot, type, r, g, b);
}

const ENTRY_KEYS: Record<keyof TextBoxEntries, string> = { da: 'DA', ds: 'DS', rc: 'RC' };

/**
 * Writes a text box's new size, colour, alignment or text into its DA, DS and RC entries
 * (its Contents are the caller's). Answers whether its look changed.
 */
function restyleTextBox(engine: PdfiumEngine, annot: number, edit: ExistingEdit): boolean {
  const change = {
    fontSize: edit.fontSize,
    textColor: edit.textColor,
    textAlign: edit.textAlign,
    contents: edit.contents,
  };
  const looks =
    change.fontSize !== undefined || change.textColor !== undefined || change.textAlign !== undefined;
  if (!looks && change.contents === undefined) return false;
  const text = new EngineText(engine);
  try {
    const keys = Object.keys(ENTRY_KEYS) as Array<keyof TextBoxEntries>;
    const read = (key: string) =>
      text.read((buffer, length) => engine.FPDFAnnot_GetStringValue(annot, key, buffer, length));
    const entries = Object.fromEntries(
      keys.map((key) => [key, read(ENTRY_KEYS[key])]),
    ) as unknown as TextBoxEntries;
    const next = restyledEntries(entries, change);
    for (const key of keys) {
      if (next[key] !== entries[key])
        text.withWide(next[key], (ptr) => engine.FPDFAnnot_SetStringValue(annot, ENTRY_KEYS[key], ptr));
    }
  } finally {
    text.dispose();
  }
  if (change.textAlign !== undefined) engine.EPDFAnnot_SetTextAlignment(annot, change.textAlign);
  return looks;
}

/** FS_RECTF is left, top, right, bottom. */
function rectValues([x1, y1, x2, y2]: PdfRect): number[] {
  return [Math.min(x1, x2), Math.max(y1, y2), Math.max(x1, x2), Math.min(y1, y2)];
}

/**
 * Writes the edit's bounds and styles into the open annotation. A move or resize keeps
 * the annotation's own appearance (the viewer fits it to the new bounds) and carries
 * the points drawn inside along; a new colour, opacity or width needs a fresh
 * appearance, as the old one has the old style drawn in. A text box's new text is
 * carried into its rich text too, or readers that prefer rich text keep showing the old.
 */
export function applyExistingLook(
  engine: PdfiumEngine,
  annot: number,
  subtype: number,
  from: PdfRect,
  edit: ExistingEdit,
): boolean {
  if (edit.rect) {
    const map = rectMapping(from, edit.rect);
    if (subtype === Subtype.Ink) moveInk(engine, annot, map);
    else if (subtype === Subtype.Line) moveLine(engine, annot, map);
    else if (subtype === Subtype.Polygon || subtype === Subtype.PolyLine) moveVertices(engine, annot, map);
    else if (engine.FPDFAnnot_HasAttachmentPoints(annot)) moveAttachmentPoints(engine, annot, map);
    withFloatsIn(engine, rectValues(edit.rect), (ptr) => engine.FPDFAnnot_SetRect(annot, ptr));
  }
  let restyled = subtype === Subtype.FreeText && restyleTextBox(engine, annot, edit);
  if (edit.color !== undefined) {
    setColor(engine, annot, COLOR, edit.color);
    restyled = true;
  }
  if (edit.fillColor !== undefined) {
    setColor(engine, annot, INTERIOR_COLOR, edit.fillColor);
    restyled = true;
  }
  if (edit.opacity !== undefined) {
    engine.EPDFAnnot_SetOpacity(annot, Math.round(Math.min(1, Math.max(0, edit.opacity)) * 255));
    restyled = true;
  }
  if (edit.strokeWidth !== undefined) {
    engine.FPDFAnnot_SetBorder(annot, 0, 0, edit.strokeWidth);
    restyled = true;
  }
  if (restyled) engine.EPDFAnnot_GenerateAppearance(annot);
  return restyled;
}
