import type { EngineMemory } from '../engine/memory';
import type { PdfiumEngine } from '../engine/pdfiumEngine';
import { objectMatrix } from './engineReads';
import { compose, invert, type Matrix } from './geometry';
import type { PageModel } from './pageModel';

/** The composed matrix of the form objects around an object, from its page-space matrix. */
export function enclosingMatrix(memory: EngineMemory, object: number, composed: Matrix): Matrix | null {
  const inverse = invert(objectMatrix(memory, object));
  return inverse ? compose(inverse, composed) : null;
}

/**
 * Puts an object that left a form object onto the page where the form drew it. The
 * engine keeps an object's clipping path in the space of the content that set it, the
 * form's: left as it was, it would cut the object at the form's place measured from
 * the page's corner.
 */
export function placeOnPage(engine: PdfiumEngine, page: number, object: number, enclosing: Matrix): void {
  const { a, b, c, d, e, f } = enclosing;
  engine.FPDFPageObj_Transform(object, a, b, c, d, e, f);
  engine.FPDFPageObj_TransformClipPath(object, a, b, c, d, e, f);
  engine.FPDFPage_InsertObject(page, object);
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
  if (!memory.engine.FPDFFormObj_RemoveObject(container, object)) return false;
  placeOnPage(memory.engine, page.handle, object, enclosing);
  return true;
}
