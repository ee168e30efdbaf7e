import type { Command } from './command';
import type { EditorDocument } from '../model/editorDocument';
import { invert, type Matrix, type Rect } from '../model/geometry';
import type { PageModel } from '../model/pageModel';
import type { EditorImage } from '../model/types';
import { EditJournal } from '../plans/editJournal';
import { captureMatrices } from './runEdit';
import { imageEnclosing, pageAndImage, rereadImage, touchPage, transformWithClip } from './pageObjects';

/**
 * A change of an image's matrix on the page. An image inside a form object is moved
 * onto the page first (where a change reaches the file) and stays there on revert.
 */
export abstract class ImageMatrixCommand implements Command {
  abstract readonly type: string;
  private undo: {
    journal: EditJournal;
    restore: () => void;
    image: EditorImage;
    applied: Matrix;
  } | null = null;

  constructor(
    readonly pageIndex: number,
    readonly imageId: string,
  ) {}

  /** The page-space matrix to apply, or null to change nothing. */
  protected abstract change(page: PageModel, image: EditorImage): Matrix | null;

  apply(document: EditorDocument): void {
    const { page, image } = pageAndImage(document, this.pageIndex, this.imageId);
    const applied = this.change(page, image);
    if (!applied) return;
    const journal = new EditJournal(document, page);
    if (!journal.editable(image.pdfiumObjPtr, image.containerPtr, imageEnclosing(document, image)))
      throw new Error(`Image ${image.id} cannot be changed inside its group`);
    const before = structuredClone(image);
    const restore = captureMatrices(document, [image.pdfiumObjPtr]);
    transformWithClip(document, image.pdfiumObjPtr, applied);
    rereadImage(document, image);
    this.undo = { journal, restore, image: before, applied };
    touchPage(page);
  }

  revert(document: EditorDocument): void {
    const undo = this.undo;
    if (!undo) return;
    const { page, image } = pageAndImage(document, this.pageIndex, this.imageId);
    const inverse = invert(undo.applied);
    if (inverse)
      document.engine.FPDFPageObj_TransformClipPath(
        image.pdfiumObjPtr,
        inverse.a,
        inverse.b,
        inverse.c,
        inverse.d,
        inverse.e,
        inverse.f,
      );
    undo.restore();
    undo.journal.undo();
    Object.assign(image, undo.image, { containerPtr: image.containerPtr });
    this.undo = null;
    touchPage(page);
  }
}

/** "set-image-transform": the image is scaled and moved so its bounds become `nextBounds`. */
export class SetImageTransformCommand extends ImageMatrixCommand {
  readonly type = 'set-image-transform';

  constructor(
    pageIndex: number,
    imageId: string,
    readonly nextBounds: Rect,
  ) {
    super(pageIndex, imageId);
  }

  protected change(_page: PageModel, image: EditorImage): Matrix | null {
    const from = image.bounds;
    const to = this.nextBounds;
    if (!(from.width > 0 && from.height > 0 && to.width > 0 && to.height > 0))
      throw new Error('An image needs a width and a height');
    const sx = to.width / from.width;
    const sy = to.height / from.height;
    return { a: sx, b: 0, c: 0, d: sy, e: to.x - sx * from.x, f: to.y - sy * from.y };
  }
}

export type ImageTurn = 'rotate-ccw' | 'rotate-cw' | 'flip-h' | 'flip-v';

/** "transform-image": a quarter turn or a mirror about the image's centre, as the page is seen. */
export class TransformImageCommand extends ImageMatrixCommand {
  readonly type = 'transform-image';

  constructor(
    pageIndex: number,
    imageId: string,
    readonly mode: ImageTurn,
  ) {
    super(pageIndex, imageId);
  }

  protected change(page: PageModel, image: EditorImage): Matrix {
    const { x, y, width, height } = image.bounds;
    const cx = x + width / 2;
    const cy = y + height / 2;
    // On a page shown turned by a quarter, the screen's horizontal is the page's vertical.
    const sideways = page.display.rotate % 2 === 1;
    const mode =
      sideways && this.mode === 'flip-h'
        ? 'flip-v'
        : sideways && this.mode === 'flip-v'
          ? 'flip-h'
          : this.mode;
    const [a, b, c, d] =
      mode === 'rotate-ccw'
        ? [0, 1, -1, 0]
        : mode === 'rotate-cw'
          ? [0, -1, 1, 0]
          : mode === 'flip-h'
            ? [-1, 0, 0, 1]
            : [1, 0, 0, -1];
    return { a, b, c, d, e: cx - a * cx - c * cy, f: cy - b * cx - d * cy };
  }
}
