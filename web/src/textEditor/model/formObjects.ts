import type { EngineMemory } from '../engine/memory';
import { objectMatrix } from './engineReads';
import { compose, invert, type Matrix } from './geometry';
import type { PageModel } from './pageModel';

/** The composed matrix of the form objects around an object, from its page-space matrix. */
export function enclosingMatrix(memory: EngineMemory, object: number, composed: Matrix): Matrix | null {
  const inverse = invert(objectMatrix(memory, object));
  return inverse ? compose(inverse, composed) : null;
}

/**
 * Moves an object out of its form object onto the page, keeping where it is drawn.
 * The engine writes a form's content back only after an object was removed from it,
 * and never writes changes made to objects still inside; lifting the object is what
 * makes an edit of it reach the file. False when the engine refused.
 */
export function liftToPage(
  memory: EngineMemory,
  page: PageModel,
  object: number,
  container: number,
  enclosing: Matrix,
): boolean {
  const engine = memory.engine;
  if (!engine.FPDFFormObj_RemoveObject(container, object)) return false;
  engine.FPDFPageObj_Transform(
    object,
    enclosing.a,
    enclosing.b,
    enclosing.c,
    enclosing.d,
    enclosing.e,
    enclosing.f,
  );
  engine.FPDFPage_InsertObject(page.handle, object);
  return true;
}
