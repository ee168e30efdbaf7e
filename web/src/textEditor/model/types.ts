import type { Matrix, Rect } from './geometry';

export interface Colour {
  r: number;
  g: number;
  b: number;
  a: number;
}

export const BLACK: Readonly<Colour> = Object.freeze({ r: 0, g: 0, b: 0, a: 255 });

/** A marked-content mark kept from a text or image object. */
export interface TagMark {
  name: string;
  mcid: number | null;
}

/** One line of a paragraph run. */
export interface LineSlot {
  startChar: number;
  endChar: number;
  baselineY: number;
  matrixE: number;
  containerPtr: number;
  fontId: string;
  fontSize: number;
  fontSubset: boolean;
  mergedFromPtrs: number[];
  mergedFromTexts: string[];
  mergedFromBounds: { x: number; right: number }[];
  mergedFromCharStarts: number[];
}

/** One editable piece of text: a line merged from text objects, or a paragraph of lines. */
export interface TextRun {
  id: string;
  pageIndex: number;
  pdfiumObjPtr: number;
  bounds: Rect;
  matrix: Matrix;
  text: string;
  fontId: string;
  fontSize: number;
  fill: Colour;
  fontSubset: boolean;
  renderMode: number;
  stroke: Colour | null;
  strokeWidth: number;
  charStartsX: number[];
  charEndsX: number[];
  charPositionsKey: string;
  charSpacingPt: number;
  dirty: boolean;
  mergedFromPtrs: number[];
  mergedFromTexts: string[];
  mergedFromBounds: { x: number; right: number }[];
  mergedFromCharStarts: number[];
  containerPtr: number;
  topLevelContainerPtr: number;
  tagMarks: TagMark[];
  paragraphLineHeight: number;
  paragraphMemberPtrs: number[];
  paragraphMemberContainers: number[];
  paragraphMemberFs: number[];
  paragraphLeafPtrs: number[];
  paragraphLeafContainers: number[];
  paragraphLineSlots: LineSlot[];
  paragraphSoftStarts: boolean[];
  coverRectPtr: number;
  /** State of an edit of scanned text; owned by the scanned-text strategy. */
  scanEdit: unknown;
  locked: boolean;
  wrapWidthPt: number | null;
}

export interface EditorImage {
  id: string;
  pageIndex: number;
  pdfiumObjPtr: number;
  containerPtr: number;
  bounds: Rect;
  matrix: Matrix;
  dirty: boolean;
  locked: boolean;
  mcid: number | null;
  artifact: boolean;
}

export interface EditorShape {
  id: string;
  pageIndex: number;
  pdfiumObjPtr: number;
  containerPtr: number;
  topLevelContainerPtr: number;
  containerTransform: Matrix;
  bounds: Rect;
}

/** A thin line or a filled rectangle, as table detection reads them. */
export interface RuleOrFill {
  x: number;
  y: number;
  width: number;
  height: number;
  pathPtr: number;
  thickness: number;
  colour: Colour;
}

export type AnnotationKind = 'freetext' | 'stamp' | 'widget';

export interface AnnotationOutline {
  id: string;
  kind: AnnotationKind;
  rect: Rect;
}

export type GroupingMode = 'auto' | 'line';

/** A run with every optional list empty; callers fill what they know. */
export function newTextRun(fields: Pick<TextRun, 'id' | 'pageIndex' | 'text'> & Partial<TextRun>): TextRun {
  // One literal, a default made only where the caller gave nothing: assigning the
  // fields onto a literal of defaults made and dropped a dozen objects per run, and
  // this runs for every text object of every page read.
  return {
    pdfiumObjPtr: fields.pdfiumObjPtr ?? 0,
    bounds: fields.bounds ?? { x: 0, y: 0, width: 0, height: 0 },
    matrix: fields.matrix ?? { a: 1, b: 0, c: 0, d: 1, e: 0, f: 0 },
    fontId: fields.fontId ?? 'pdf:unknown:Unknown',
    fontSize: fields.fontSize ?? 12,
    fill: fields.fill ?? { ...BLACK },
    fontSubset: fields.fontSubset ?? false,
    renderMode: fields.renderMode ?? 0,
    stroke: fields.stroke ?? null,
    strokeWidth: fields.strokeWidth ?? 0,
    charStartsX: fields.charStartsX ?? [],
    charEndsX: fields.charEndsX ?? [],
    charPositionsKey: fields.charPositionsKey ?? '',
    charSpacingPt: fields.charSpacingPt ?? 0,
    dirty: fields.dirty ?? false,
    mergedFromPtrs: fields.mergedFromPtrs ?? [],
    mergedFromTexts: fields.mergedFromTexts ?? [],
    mergedFromBounds: fields.mergedFromBounds ?? [],
    mergedFromCharStarts: fields.mergedFromCharStarts ?? [],
    containerPtr: fields.containerPtr ?? 0,
    topLevelContainerPtr: fields.topLevelContainerPtr ?? 0,
    tagMarks: fields.tagMarks ?? [],
    paragraphLineHeight: fields.paragraphLineHeight ?? 0,
    paragraphMemberPtrs: fields.paragraphMemberPtrs ?? [],
    paragraphMemberContainers: fields.paragraphMemberContainers ?? [],
    paragraphMemberFs: fields.paragraphMemberFs ?? [],
    paragraphLeafPtrs: fields.paragraphLeafPtrs ?? [],
    paragraphLeafContainers: fields.paragraphLeafContainers ?? [],
    paragraphLineSlots: fields.paragraphLineSlots ?? [],
    paragraphSoftStarts: fields.paragraphSoftStarts ?? [],
    coverRectPtr: fields.coverRectPtr ?? 0,
    scanEdit: fields.scanEdit ?? null,
    locked: fields.locked ?? false,
    wrapWidthPt: fields.wrapWidthPt ?? null,
    id: fields.id,
    pageIndex: fields.pageIndex,
    text: fields.text,
  };
}

/** The key under which character positions were taken: text, font id and size joined by NUL. */
export function positionsKey(run: Pick<TextRun, 'text' | 'fontId' | 'fontSize'>): string {
  return `${run.text}\u0000${run.fontId}\u0000${run.fontSize}`;
}

/** The engine objects a command moves, recolours or removes, each with its container. */
export function leafObjects(run: TextRun): { ptr: number; container: number }[] {
  const pick = (ptrs: number[], containers: number[]) =>
    ptrs.map((ptr, i) => ({ ptr, container: containers[i] ?? run.containerPtr }));
  if (run.paragraphLeafPtrs.length > 0) return pick(run.paragraphLeafPtrs, run.paragraphLeafContainers);
  if (run.paragraphMemberPtrs.length > 0) return pick(run.paragraphMemberPtrs, run.paragraphMemberContainers);
  if (run.mergedFromPtrs.length > 0) return pick(run.mergedFromPtrs, []);
  return run.pdfiumObjPtr ? [{ ptr: run.pdfiumObjPtr, container: run.containerPtr }] : [];
}

/** The pointers of `leafObjects`, without pairing each with its container (read for every run of every page). */
export function leafPtrs(run: TextRun): readonly number[] {
  if (run.paragraphLeafPtrs.length > 0) return run.paragraphLeafPtrs;
  if (run.paragraphMemberPtrs.length > 0) return run.paragraphMemberPtrs;
  if (run.mergedFromPtrs.length > 0) return run.mergedFromPtrs;
  return run.pdfiumObjPtr ? [run.pdfiumObjPtr] : [];
}
