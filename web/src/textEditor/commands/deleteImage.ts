import type { Command } from './command';
import type { EditorDocument } from '../model/editorDocument';
import type { EditorImage } from '../model/types';
import { hideImageInForm, unhideInForm } from './formRemoval';
import { insertAtIndex, pageAndImage, pageIndexOf, touchPage } from './pageObjects';

/** "delete-image": the image leaves the page and comes back at its place in the object list on revert. */
export class DeleteImageCommand implements Command {
  readonly type = 'delete-image';
  private removed: { image: EditorImage; modelIndex: number; objectIndex: number } | null = null;

  constructor(
    readonly pageIndex: number,
    readonly imageId: string,
  ) {}

  apply(document: EditorDocument): void {
    const { page, image } = pageAndImage(document, this.pageIndex, this.imageId);
    const engine = document.engine;
    let objectIndex = -1;
    if (image.containerPtr) {
      hideImageInForm(document, page, image);
    } else {
      objectIndex = pageIndexOf(document, page, image.pdfiumObjPtr);
      if (objectIndex < 0 || !engine.FPDFPage_RemoveObject(page.handle, image.pdfiumObjPtr))
        throw new Error(`The engine refused to remove image ${image.id}`);
    }
    const modelIndex = page.images.indexOf(image);
    page.setImages(page.images.filter((other) => other !== image));
    this.removed = { image, modelIndex, objectIndex };
    touchPage(page);
  }

  revert(document: EditorDocument): void {
    const removed = this.removed;
    if (!removed) return;
    const page = document.page(this.pageIndex);
    const { image } = removed;
    if (image.containerPtr) {
      if (unhideInForm(document, page, image.pdfiumObjPtr) === 'page') image.containerPtr = 0;
    } else insertAtIndex(document, page, image.pdfiumObjPtr, removed.objectIndex);
    const images = [...page.images];
    images.splice(Math.min(removed.modelIndex, images.length), 0, image);
    page.setImages(images);
    this.removed = null;
    touchPage(page);
  }
}
