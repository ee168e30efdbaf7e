import type { EditorDocument } from '../model/editorDocument';
import type { PageModel } from '../model/pageModel';

/**
 * An object inside a form object is only hidden while editing; the save takes it out
 * of its form, since the engine writes a form's content only after an object was
 * removed from it.
 */
export function hideInForm(document: EditorDocument, page: PageModel, object: number, form: number): void {
  document.engine.FPDFPageObj_SetIsActive(object, false);
  page.pendingFormRemovals.set(object, form);
}

/** Shows a hidden object again; once a save has removed (and freed) it, there is nothing left to show. */
export function unhideInForm(document: EditorDocument, page: PageModel, object: number): void {
  if (!page.pendingFormRemovals.delete(object))
    throw new Error('The object was taken out of the file when it was saved');
  document.engine.FPDFPageObj_SetIsActive(object, true);
}
