import type { EditorDocument } from '../model/editorDocument';
import { objectBox, objectMatrix, rectFromBox } from '../model/engineReads';
import { enclosingMatrix } from '../model/formObjects';
import type { Matrix } from '../model/geometry';
import type { PageModel } from '../model/pageModel';
import type { EditorImage } from '../model/types';
import { pageIndexOf } from '../plans/editJournal';

/** Engine steps that the image, shape and stacking commands share. */

export function pageAndImage(document: EditorDocument, pageIndex: number, imageId: string) {
  const page = document.page(pageIndex);
  const image = page.findImage(imageId);
  if (!image) throw new Error(`Image ${imageId} not found on page ${pageIndex + 1}`);
  return { page, image };
}

export function touchPage(page: PageModel): void {
  page.markDirty();
  page.markNeedsGenerate();
}

export { pageIndexOf };

/**
 * Puts an object back at a place in the page's object list. Without the engine's
 * insert-at-index it is appended, and every object that followed it is moved to the
 * end again in order, which gives the same list.
 */
export function insertAtIndex(
  document: EditorDocument,
  page: PageModel,
  object: number,
  index: number,
): void {
  const engine = document.engine;
  const count = engine.FPDFPage_CountObjects(page.handle);
  if (index >= count) {
    engine.FPDFPage_InsertObject(page.handle, object);
    return;
  }
  if (hasInsertAtIndex(document) && engine.FPDFPage_InsertObjectAtIndex(page.handle, object, index)) return;
  const following: number[] = [];
  for (let i = index; i < count; i += 1) following.push(engine.FPDFPage_GetObject(page.handle, i));
  engine.FPDFPage_InsertObject(page.handle, object);
  for (const next of following)
    if (engine.FPDFPage_RemoveObject(page.handle, next)) engine.FPDFPage_InsertObject(page.handle, next);
}

export function hasInsertAtIndex(document: EditorDocument): boolean {
  return (
    typeof (document.engine as { FPDFPage_InsertObjectAtIndex?: unknown }).FPDFPage_InsertObjectAtIndex ===
    'function'
  );
}

/** The image's model after its object changed on the page: matrix and bounds read back. */
export function rereadImage(document: EditorDocument, image: EditorImage): void {
  const box = objectBox(document.memory, image.pdfiumObjPtr);
  image.matrix = objectMatrix(document.memory, image.pdfiumObjPtr);
  if (box) image.bounds = rectFromBox(box);
  image.containerPtr = 0;
  image.dirty = true;
}

/** Where an image inside form objects is drawn on the page, for moving it onto the page. */
export function imageEnclosing(document: EditorDocument, image: EditorImage): Matrix | null {
  if (!image.containerPtr) return null;
  return enclosingMatrix(document.memory, image.pdfiumObjPtr, image.matrix);
}

/** Applies a page-space matrix to an object and to its clip path, which the engine keeps apart. */
export function transformWithClip(document: EditorDocument, object: number, m: Matrix): void {
  document.engine.FPDFPageObj_Transform(object, m.a, m.b, m.c, m.d, m.e, m.f);
  document.engine.FPDFPageObj_TransformClipPath(object, m.a, m.b, m.c, m.d, m.e, m.f);
}
