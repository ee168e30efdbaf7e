import type { Command } from './command';
import type { EditorDocument } from '../model/editorDocument';
import { objectMarks } from '../model/engineReads';
import type { EditorImage } from '../model/types';
import { copyMarks } from '../writer/engineObjects';
import { hideImageInForm, unhideInForm } from './formRemoval';
import { newImageObject, type Pixels } from './imageData';
import { insertAtIndex, pageAndImage, pageIndexOf, rereadImage, touchPage } from './pageObjects';

interface Replaced {
  old: EditorImage;
  next: EditorImage;
  objectIndex: number;
}

/**
 * "replace-image": a new picture drawn where the old one was. On the page it takes
 * the old one's place in the object list and its marks, so reading order and tags
 * stay; an image inside a form object is hidden there and the new one goes on the page.
 */
export class ReplaceImageCommand implements Command {
  readonly type = 'replace-image';
  private object = 0;
  private replaced: Replaced | null = null;

  constructor(
    readonly pageIndex: number,
    readonly imageId: string,
    readonly pixels: Pixels | null,
    readonly jpegBytes: Uint8Array | null = null,
  ) {}

  apply(document: EditorDocument): void {
    const { page, image } = pageAndImage(document, this.pageIndex, this.imageId);
    const engine = document.engine;
    this.object ||= newImageObject(document, this.pixels, this.jpegBytes, image.matrix);
    let objectIndex = -1;
    if (image.containerPtr) {
      hideImageInForm(document, page, image);
      engine.FPDFPage_InsertObject(page.handle, this.object);
    } else {
      objectIndex = pageIndexOf(document, page, image.pdfiumObjPtr);
      if (objectIndex < 0 || !engine.FPDFPage_RemoveObject(page.handle, image.pdfiumObjPtr)) {
        throw new Error(`The engine refused to remove image ${image.id}`);
      }
      if (engine.FPDFPageObj_CountMarks(this.object) === 0)
        copyMarks(document, this.object, objectMarks(document.memory, image.pdfiumObjPtr));
      insertAtIndex(document, page, this.object, objectIndex);
    }
    const next: EditorImage = { ...image, pdfiumObjPtr: this.object, containerPtr: 0 };
    rereadImage(document, next);
    page.setImages(page.images.map((other) => (other === image ? next : other)));
    this.replaced = { old: image, next, objectIndex };
    touchPage(page);
  }

  revert(document: EditorDocument): void {
    const replaced = this.replaced;
    if (!replaced) return;
    const page = document.page(this.pageIndex);
    const engine = document.engine;
    engine.FPDFPage_RemoveObject(page.handle, this.object);
    const { old } = replaced;
    if (old.containerPtr) {
      if (unhideInForm(document, page, old.pdfiumObjPtr) === 'page') old.containerPtr = 0;
    } else insertAtIndex(document, page, old.pdfiumObjPtr, replaced.objectIndex);
    page.setImages(page.images.map((other) => (other === replaced.next ? old : other)));
    this.replaced = null;
    touchPage(page);
  }
}
