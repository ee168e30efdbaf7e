import type { EngineMemory } from '../engine/memory';
import { IDENTITY, type Matrix, type Rect } from './geometry';
import { textsByObject, withPageChars } from './textPageChars';
import { BLACK, type Colour, type TagMark } from './types';

/** Small typed reads of page-object values; unreadable values fall back to defaults. */

export function objectMatrix(memory: EngineMemory, object: number): Matrix {
  const ptr = memory.scratch('matrix', 24);
  if (!memory.calls.FPDFPageObj_GetMatrix(object, ptr)) return { ...IDENTITY };
  // Read one by one, without an array: this runs for every object of every page.
  const a = memory.f32(ptr, 0);
  const b = memory.f32(ptr, 1);
  const c = memory.f32(ptr, 2);
  const d = memory.f32(ptr, 3);
  const e = memory.f32(ptr, 4);
  const f = memory.f32(ptr, 5);
  const finite = Number.isFinite(a + b + c + d + e + f);
  return finite ? { a, b, c, d, e, f } : { ...IDENTITY };
}

/** The object's bounds in its own container's space (left, bottom, right, top). */
export function objectBox(memory: EngineMemory, object: number): [number, number, number, number] | null {
  const ptr = memory.scratch('bounds', 16);
  if (!memory.calls.FPDFPageObj_GetBounds(object, ptr, ptr + 4, ptr + 8, ptr + 12)) return null;
  const left = memory.f32(ptr, 0);
  const bottom = memory.f32(ptr, 1);
  const right = memory.f32(ptr, 2);
  const top = memory.f32(ptr, 3);
  return Number.isFinite(left + bottom + right + top) ? [left, bottom, right, top] : null;
}

function colour(
  memory: EngineMemory,
  object: number,
  read: (object: number, r: number, g: number, b: number, a: number) => boolean,
): Colour | null {
  const ptr = memory.scratch('colour', 16);
  if (!read(object, ptr, ptr + 4, ptr + 8, ptr + 12)) return null;
  return { r: memory.u32(ptr, 0), g: memory.u32(ptr, 1), b: memory.u32(ptr, 2), a: memory.u32(ptr, 3) };
}

export function fillColour(memory: EngineMemory, object: number): Colour | null {
  return colour(memory, object, memory.calls.FPDFPageObj_GetFillColor);
}

export function strokeColour(memory: EngineMemory, object: number): Colour | null {
  return colour(memory, object, memory.calls.FPDFPageObj_GetStrokeColor);
}

export function fillOrBlack(memory: EngineMemory, object: number): Colour {
  return fillColour(memory, object) ?? { ...BLACK };
}

export function strokeWidth(memory: EngineMemory, object: number): number | null {
  const ptr = memory.scratch('float', 8);
  if (!memory.calls.FPDFPageObj_GetStrokeWidth(object, ptr)) return null;
  const width = memory.f32(ptr);
  return Number.isFinite(width) ? width : null;
}

export function textObjectFontSize(memory: EngineMemory, object: number): number {
  const ptr = memory.scratch('float', 8);
  if (!memory.calls.FPDFTextObj_GetFontSize(object, ptr)) return 12;
  const size = memory.f32(ptr);
  return Number.isFinite(size) && size > 0 ? size : 12;
}

export function textObjectText(memory: EngineMemory, object: number, textPage: number): string {
  return memory.utf16((buffer, bytes) => memory.engine.FPDFTextObj_GetText(object, textPage, buffer, bytes));
}

/** The text each object of a text page really draws (see `textsByObject`). */
export function objectTexts(memory: EngineMemory, textPage: number): Map<number, string> {
  return withPageChars(memory, textPage, false, textsByObject);
}

/** The text one object draws, without the spaces the engine generates after it. */
export function drawnText(memory: EngineMemory, object: number, textPage: number): string {
  return objectTexts(memory, textPage).get(object) ?? '';
}

/** The marks worth keeping: those with an integer MCID, and artifacts. `markCount` saves asking again. */
export function objectMarks(memory: EngineMemory, object: number, markCount?: number): TagMark[] {
  const engine = memory.engine;
  const marks: TagMark[] = [];
  try {
    const count = markCount ?? memory.calls.FPDFPageObj_CountMarks(object);
    if (count <= 0) return marks;
    for (let i = 0; i < count; i += 1) {
      const mark = engine.FPDFPageObj_GetMark(object, i);
      if (!mark) continue;
      const lengthPtr = memory.scratch('mark-len', 8);
      const name = memory.utf16((buffer, bytes) => {
        if (!engine.FPDFPageObjMark_GetName(mark, buffer, bytes, lengthPtr)) return 0;
        return memory.u32(lengthPtr);
      }, 'mark-name');
      const valuePtr = memory.scratch('mark-int', 8);
      const mcid = engine.FPDFPageObjMark_GetParamIntValue(mark, 'MCID', valuePtr)
        ? memory.i32(valuePtr)
        : null;
      if (mcid !== null || name === 'Artifact') marks.push({ name, mcid });
    }
  } catch {
    return [];
  }
  return marks;
}

export function rectFromBox([left, bottom, right, top]: [number, number, number, number]): Rect {
  return { x: left, y: bottom, width: right - left, height: top - bottom };
}
