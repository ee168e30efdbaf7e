import type { EditorDocument } from '../model/editorDocument';
import { objectBox } from '../model/engineReads';
import { STROKED_MODES } from '../model/objectWalk';
import type { PageModel } from '../model/pageModel';
import type { Colour, TagMark } from '../model/types';
import type { Rotation } from './runGeometry';

/** Engine calls on text objects that the writer and the plans share. */

export function setUnicodeText(document: EditorDocument, object: number, text: string): boolean {
  return document.engine.FPDFText_SetText(object, document.memory.wideString(text));
}

export function setCharcodes(document: EditorDocument, object: number, codes: readonly number[]): boolean {
  const ptr = document.memory.scratch('charcodes', Math.max(4, codes.length * 4));
  codes.forEach((code, i) => document.memory.setU32(ptr + i * 4, code));
  return document.engine.FPDFText_SetCharcodes(object, ptr, codes.length);
}

export function setFill(document: EditorDocument, object: number, colour: Colour): void {
  document.engine.FPDFPageObj_SetFillColor(object, colour.r, colour.g, colour.b, colour.a);
}

export function moveBy(document: EditorDocument, object: number, x: number, y: number): void {
  document.engine.FPDFPageObj_Transform(object, 1, 0, 0, 1, x, y);
}

/** Right edge of an object's bounds; -Infinity when unreadable. */
export function rightEdge(document: EditorDocument, object: number): number {
  const box = objectBox(document.memory, object);
  return box ? box[2] : Number.NEGATIVE_INFINITY;
}

export function objectWidth(document: EditorDocument, object: number): number {
  const box = objectBox(document.memory, object);
  return box ? box[2] - box[0] : 0;
}

/** Removes an object from its form object or page and frees it; false when the engine refused. */
export function removeObject(
  document: EditorDocument,
  page: PageModel,
  object: number,
  container = 0,
): boolean {
  const removed = container
    ? document.engine.FPDFFormObj_RemoveObject(container, object)
    : document.engine.FPDFPage_RemoveObject(page.handle, object);
  return removed;
}

/** Removes a freshly created object and frees it, so no invisible leftovers remain. */
export function discard(document: EditorDocument, page: PageModel, object: number): void {
  if (document.engine.FPDFPage_RemoveObject(page.handle, object)) document.engine.FPDFPageObj_Destroy(object);
}

/** The text the engine reads back from an object on the page. */
export function readBack(document: EditorDocument, page: PageModel, object: number): string {
  const engine = document.engine;
  const textPage = engine.FPDFText_LoadPage(page.handle);
  if (!textPage) return '';
  try {
    return document.memory.utf16((buffer, bytes) =>
      engine.FPDFTextObj_GetText(object, textPage, buffer, bytes),
    );
  } finally {
    engine.FPDFText_ClosePage(textPage);
  }
}

export interface Finish {
  x: number;
  y: number;
  rotation?: Rotation | null;
  renderMode?: number;
  stroke?: Colour | null;
  strokeWidth?: number;
  tagMarks?: readonly TagMark[];
}

/** Rotation about the origin, render mode, stroke and marks for every created object. */
export function finishObjects(document: EditorDocument, objects: readonly number[], finish: Finish): void {
  const engine = document.engine;
  for (const object of objects) {
    if (finish.rotation) {
      const { cos, sin } = finish.rotation;
      const { x, y } = finish;
      engine.FPDFPageObj_Transform(object, cos, sin, -sin, cos, x - x * cos + y * sin, y - x * sin - y * cos);
    }
    engine.FPDFTextObj_SetTextRenderMode(object, finish.renderMode ?? 0);
    if (finish.stroke && (finish.strokeWidth ?? 0) > 0) {
      const { r, g, b, a } = finish.stroke;
      engine.FPDFPageObj_SetStrokeColor(object, r, g, b, a);
      engine.FPDFPageObj_SetStrokeWidth(object, finish.strokeWidth ?? 0);
    } else {
      // Only a mode that strokes needs the stroke hidden. Elsewhere it stays opaque: a
      // transparent stroke costs each object a graphics state, and the engine drops a
      // shared one from the page's resources when any one of its users is removed,
      // while the others still name it.
      engine.FPDFPageObj_SetStrokeWidth(object, 0);
      const hidden = STROKED_MODES.has(finish.renderMode ?? 0);
      engine.FPDFPageObj_SetStrokeColor(object, 0, 0, 0, hidden ? 0 : 255);
    }
    if (finish.tagMarks?.length && engine.FPDFPageObj_CountMarks(object) === 0)
      copyMarks(document, object, finish.tagMarks);
  }
}

/** Gives an object the marked-content marks (and MCIDs) another carried. */
export function copyMarks(document: EditorDocument, object: number, marks: readonly TagMark[]): void {
  for (const mark of marks) {
    const added = document.engine.FPDFPageObj_AddMark(object, mark.name);
    if (added && mark.mcid !== null)
      document.engine.FPDFPageObjMark_SetIntParam(document.handle, object, added, 'MCID', mark.mcid);
  }
}

/** A filled, unstroked rectangle on top of the page: the rect grown by the margin on every side. */
export function coverRect(
  document: EditorDocument,
  page: PageModel,
  rect: { x: number; y: number; width: number; height: number },
  colour: Colour,
  margin = 1.5,
): number {
  const engine = document.engine;
  const path = engine.FPDFPageObj_CreateNewRect(
    rect.x - margin,
    rect.y - margin,
    rect.width + 2 * margin,
    rect.height + 2 * margin,
  );
  if (!path) return 0;
  engine.FPDFPageObj_SetFillColor(path, colour.r, colour.g, colour.b, 255);
  engine.FPDFPath_SetDrawMode(path, 1, false);
  engine.FPDFPage_InsertObject(page.handle, path);
  return path;
}
