import type { EditorDocument } from '../model/editorDocument';
import { IDENTITY, type Matrix } from '../model/geometry';
import type { PageModel } from '../model/pageModel';
import type { EditorImage } from '../model/types';
import { imageEnclosing } from './pageObjects';

/**
 * An object inside a form object is only hidden while editing; the save takes it out
 * of its form, since the engine writes a form's content only after an object was
 * removed from it. `enclosing` is the form's matrix on the page.
 */
export function hideInForm(
  document: EditorDocument,
  page: PageModel,
  object: number,
  form: number,
  enclosing: Matrix,
): void {
  document.engine.FPDFPageObj_SetIsActive(object, false);
  page.pendingFormRemovals.set(object, { form, enclosing });
}

/** Hides an image inside a form object until the save. */
export function hideImageInForm(document: EditorDocument, page: PageModel, image: EditorImage): void {
  hideInForm(
    document,
    page,
    image.pdfiumObjPtr,
    image.containerPtr,
    imageEnclosing(document, image) ?? IDENTITY,
  );
}

/**
 * Shows a hidden object again: still in its form before a save; after a save took it
 * out, on the page where the form drew it (the engine cannot put an object back into a
 * form). Says where the object now is, so the caller's model can follow.
 */
export function unhideInForm(document: EditorDocument, page: PageModel, object: number): 'form' | 'page' {
  const engine = document.engine;
  if (page.pendingFormRemovals.delete(object)) {
    engine.FPDFPageObj_SetIsActive(object, true);
    return 'form';
  }
  const m = page.removedFromForms.get(object);
  if (!m) throw new Error('The object is no longer part of the document');
  page.removedFromForms.delete(object);
  engine.FPDFPageObj_Transform(object, m.a, m.b, m.c, m.d, m.e, m.f);
  engine.FPDFPageObj_TransformClipPath(object, m.a, m.b, m.c, m.d, m.e, m.f);
  engine.FPDFPageObj_SetIsActive(object, true);
  engine.FPDFPage_InsertObject(page.handle, object);
  return 'page';
}
