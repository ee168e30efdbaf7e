import type { EngineMemory } from '../engine/memory';
import type { FileFonts } from './fileFonts';
import { applyMatrix, compose, IDENTITY, mapRect, type Matrix, type Rect } from './geometry';
import {
  fillColour,
  fillOrBlack,
  objectBox,
  objectMarks,
  objectMatrix,
  strokeColour,
  strokeWidth,
  textObjectFontSize,
  objectTexts,
  textObjectText,
} from './engineReads';
import type { PageModel } from './pageModel';
import { newTextRun, type EditorImage, type EditorShape, type RuleOrFill, type TextRun } from './types';

const TEXT = 1;
const PATH = 2;
const IMAGE = 3;
const SHADING = 4;
const FORM = 5;
const MAX_FORM_DEPTH = 4;
/** Render modes that stroke the glyphs' outlines. */
export const STROKED_MODES = new Set([1, 2, 5, 6]);

export interface WalkResult {
  runs: TextRun[];
  images: EditorImage[];
  shapes: EditorShape[];
  rules: RuleOrFill[];
  fills: RuleOrFill[];
  /** Whether the page paints shadings directly, which regeneration drops and the save restores. */
  shading: boolean;
  /** Whether any object on the page itself is in marked content, which the save may re-tag. */
  marked: boolean;
}

interface Frame {
  matrix: Matrix;
  depth: number;
  path: string;
  container: number;
  topContainer: number;
}

/** Reads every text, path and image object of a page, entering form objects in place. */
export function walkPageObjects(
  memory: EngineMemory,
  fonts: FileFonts,
  page: PageModel,
  textPage: number,
  drawnTexts?: Map<number, string>,
): WalkResult {
  const engine = memory.calls;
  const result: WalkResult = {
    runs: [],
    images: [],
    shapes: [],
    rules: [],
    fills: [],
    shading: false,
    marked: false,
  };
  const pageArea = page.width * page.height;
  const drawn = drawnTexts ?? (textPage ? objectTexts(memory, textPage) : new Map<number, string>());

  const visit = (object: number, frame: Frame) => {
    const type = engine.FPDFPageObj_GetType(object);
    if (type === SHADING) result.shading = true;
    // Marks are kept only for text and images on the page itself; asked once for both uses.
    const keepsMarks = frame.depth === 0 && (type === TEXT || type === IMAGE);
    const markCount = keepsMarks ? engine.FPDFPageObj_CountMarks(object) : 0;
    if (
      frame.depth === 0 &&
      !result.marked &&
      (keepsMarks ? markCount : engine.FPDFPageObj_CountMarks(object)) > 0
    )
      result.marked = true;
    if (type === FORM) {
      if (frame.depth >= MAX_FORM_DEPTH) return;
      const inner: Frame = {
        matrix: compose(objectMatrix(memory, object), frame.matrix),
        depth: frame.depth + 1,
        path: frame.path,
        container: object,
        topContainer: frame.topContainer || object,
      };
      const count = engine.FPDFFormObj_CountObjects(object);
      for (let i = 0; i < count; i += 1) {
        const child = engine.FPDFFormObj_GetObject(object, i);
        if (child) visit(child, { ...inner, path: `${frame.path}-${i}` });
      }
      return;
    }
    const box = objectBox(memory, object);
    if (!box) return;
    const bounds = mapRect(frame.matrix, ...box);
    if (type === TEXT) readText(object, frame, bounds, markCount);
    else if (type === PATH) readPath(object, frame, bounds);
    else if (type === IMAGE) {
      const marks = markCount > 0 ? objectMarks(memory, object, markCount) : [];
      const mcids = marks.filter((mark) => mark.mcid !== null);
      result.images.push({
        id: `p${page.index}-i${frame.path}`,
        pageIndex: page.index,
        pdfiumObjPtr: object,
        containerPtr: frame.container,
        bounds,
        matrix: compose(objectMatrix(memory, object), frame.matrix),
        dirty: false,
        locked: false,
        mcid: mcids[mcids.length - 1]?.mcid ?? null,
        artifact: marks.some((mark) => mark.name === 'Artifact'),
      });
    }
  };

  const readText = (object: number, frame: Frame, bounds: Rect, markCount: number) => {
    const text = drawn.get(object) ?? textObjectText(memory, object, textPage);
    if (text.trim() === '') return;
    const matrix = compose(objectMatrix(memory, object), frame.matrix);
    const handle = engine.FPDFTextObj_GetFont(object);
    const font = handle ? fonts.get(handle) : null;
    const scale = Math.hypot(matrix.a, matrix.b) || 1;
    const mode = engine.FPDFTextObj_GetTextRenderMode(object);
    const renderMode = Number.isInteger(mode) && mode >= 0 && mode <= 7 ? mode : 0;
    const stroked = STROKED_MODES.has(renderMode);
    result.runs.push(
      newTextRun({
        id: `p${page.index}-t${frame.path}`,
        pageIndex: page.index,
        pdfiumObjPtr: object,
        bounds,
        matrix,
        text,
        fontId: font ? `pdf:${handle}:${font.family}` : `pdf:unknown-${frame.path}:Unknown`,
        fontSize: textObjectFontSize(memory, object) * scale,
        fill: fillOrBlack(memory, object),
        fontSubset: font?.subset ?? false,
        renderMode,
        stroke: stroked ? strokeColour(memory, object) : null,
        strokeWidth: stroked ? (strokeWidth(memory, object) ?? 0) : 0,
        containerPtr: frame.container,
        topLevelContainerPtr: frame.topContainer,
        tagMarks: markCount > 0 ? objectMarks(memory, object, markCount) : [],
      }),
    );
  };

  const readPath = (object: number, frame: Frame, bounds: Rect) => {
    const modePtr = memory.scratch('draw-mode', 8);
    if (!engine.FPDFPath_GetDrawMode(object, modePtr, modePtr + 4)) return;
    const fillMode = memory.i32(modePtr, 0);
    const stroked = memory.i32(modePtr, 1) !== 0;
    if (fillMode === 0 && !stroked) return;
    const fill = fillColour(memory, object);
    const stroke = strokeColour(memory, object);
    const colour = (stroked ? stroke : fill) ?? { r: 0, g: 0, b: 0, a: 255 };
    const width = stroked ? strokeWidth(memory, object) : null;
    const found = stroked ? pathRules(memory, object, frame.matrix, width, colour) : [];
    if (found.length === 0 && stroked) {
      const rule = asRule(bounds, object, width, colour);
      if (rule) found.push(rule);
    }
    result.rules.push(...found);
    if (found.length === 0 && fillMode !== 0 && !stroked && bounds.width >= 6 && bounds.height >= 6) {
      result.fills.push({ ...bounds, pathPtr: object, thickness: 0, colour });
    }
    const visible = (fillMode !== 0 && (fill?.a ?? 0) > 0) || (stroked && (stroke?.a ?? 0) > 0);
    if (frame.depth <= 1 && visible && bounds.width * bounds.height < 0.9 * pageArea) {
      result.shapes.push({
        id: `p${page.index}-s${frame.path}`,
        pageIndex: page.index,
        pdfiumObjPtr: object,
        containerPtr: frame.container,
        topLevelContainerPtr: frame.topContainer,
        containerTransform: frame.matrix,
        bounds,
      });
    }
  };

  const count = engine.FPDFPage_CountObjects(page.handle);
  for (let i = 0; i < count; i += 1) {
    const object = engine.FPDFPage_GetObject(page.handle, i);
    if (object)
      visit(object, { matrix: { ...IDENTITY }, depth: 0, path: String(i), container: 0, topContainer: 0 });
  }
  return result;
}

/** A rule is thin (at most 3 pt) and long (at least 6 pt). */
function asRule(
  bounds: Rect,
  pathPtr: number,
  width: number | null,
  colour: RuleOrFill['colour'],
): RuleOrFill | null {
  const small = Math.min(bounds.width, bounds.height);
  const large = Math.max(bounds.width, bounds.height);
  if (small > 3 || large < 6) return null;
  return { ...bounds, pathPtr, thickness: width ?? small, colour };
}

const LINETO = 0;
const MOVETO = 2;

function pathRules(
  memory: EngineMemory,
  object: number,
  enclosing: Matrix,
  width: number | null,
  colour: RuleOrFill['colour'],
): RuleOrFill[] {
  const engine = memory.calls;
  const count = engine.FPDFPath_CountSegments(object);
  if (count < 3) return [];
  const toPage = compose(objectMatrix(memory, object), enclosing);
  const pointPtr = memory.scratch('segment-point', 8);
  const rules: RuleOrFill[] = [];
  let start: { x: number; y: number } | null = null;
  let current: { x: number; y: number } | null = null;
  const addSegment = (from: { x: number; y: number }, to: { x: number; y: number }) => {
    const p = applyMatrix(toPage, from.x, from.y);
    const q = applyMatrix(toPage, to.x, to.y);
    const rule = asRule(
      {
        x: Math.min(p.x, q.x),
        y: Math.min(p.y, q.y),
        width: Math.abs(p.x - q.x),
        height: Math.abs(p.y - q.y),
      },
      object,
      width,
      colour,
    );
    if (rule) rules.push(rule);
  };
  for (let i = 0; i < count; i += 1) {
    const segment = engine.FPDFPath_GetPathSegment(object, i);
    if (!segment || !engine.FPDFPathSegment_GetPoint(segment, pointPtr, pointPtr + 4)) continue;
    const point = { x: memory.f32(pointPtr, 0), y: memory.f32(pointPtr, 1) };
    const type = engine.FPDFPathSegment_GetType(segment);
    if (type === MOVETO) start = point;
    else if (type === LINETO && current) addSegment(current, point);
    current = point;
    if (engine.FPDFPathSegment_GetClose(segment) && start && current) {
      addSegment(current, start);
      current = start;
    }
  }
  return rules;
}
