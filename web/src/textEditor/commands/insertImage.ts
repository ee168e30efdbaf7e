import type { Command } from './command';
import type { EditorDocument } from '../model/editorDocument';
import type { Matrix } from '../model/geometry';
import type { EditorImage } from '../model/types';
import { pageRotation } from '../writer/runGeometry';
import { newImageObject, type Pixels } from './imageData';
import { rereadImage, touchPage } from './pageObjects';

let inserted = 0;

/** The matrix drawing the unit square as a box, turned about the box's centre. */
export function boxMatrix(x: number, y: number, width: number, height: number, quarterTurns = 0): Matrix {
  const placed = { a: width, b: 0, c: 0, d: height, e: x, f: y };
  const turn = pageRotation(quarterTurns);
  if (!turn) return placed;
  const cx = x + width / 2;
  const cy = y + height / 2;
  const { cos, sin } = turn;
  // Rotation about (cx, cy) applied after the placement.
  return {
    a: placed.a * cos,
    b: placed.a * sin,
    c: -placed.d * sin,
    d: placed.d * cos,
    e: cos * (x - cx) - sin * (y - cy) + cx,
    f: sin * (x - cx) + cos * (y - cy) + cy,
  };
}

/** "insert-image": a new image on the page; on a turned page the image turns with it. */
export class InsertImageCommand implements Command {
  readonly type = 'insert-image';
  private object = 0;
  private image: EditorImage | null = null;

  constructor(
    readonly pageIndex: number,
    readonly pixels: Pixels | null,
    readonly box: { x: number; y: number; width: number; height: number },
    readonly jpegBytes: Uint8Array | null = null,
  ) {}

  get imageId(): string | null {
    return this.image?.id ?? null;
  }

  apply(document: EditorDocument): void {
    const page = document.page(this.pageIndex);
    if (!this.object) {
      const { x, y, width, height } = this.box;
      if (!(width > 0 && height > 0)) throw new Error('An image needs a width and a height');
      this.object = newImageObject(
        document,
        this.pixels,
        this.jpegBytes,
        boxMatrix(x, y, width, height, page.display.rotate),
      );
      inserted += 1;
      this.image = {
        id: `p${this.pageIndex}-new-img-${inserted}-${this.object}`,
        pageIndex: this.pageIndex,
        pdfiumObjPtr: this.object,
        containerPtr: 0,
        bounds: { ...this.box },
        matrix: { a: 1, b: 0, c: 0, d: 1, e: 0, f: 0 },
        dirty: true,
        locked: false,
        mcid: null,
        artifact: false,
      };
    }
    const image = this.image!;
    document.engine.FPDFPage_InsertObject(page.handle, this.object);
    rereadImage(document, image);
    page.setImages([...page.images, image]);
    touchPage(page);
  }

  revert(document: EditorDocument): void {
    const page = document.page(this.pageIndex);
    document.engine.FPDFPage_RemoveObject(page.handle, this.object);
    page.setImages(page.images.filter((image) => image !== this.image));
    touchPage(page);
  }
}
