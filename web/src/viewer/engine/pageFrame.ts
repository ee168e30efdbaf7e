// Where the engine's page coordinates lie in the page's own PDF space. The engine
// reports boxes at scale 1 with the origin at the top left of the page as shown (its
// own rotation applied unless the document was opened with rotation removed); the
// viewer's text and links are kept in PDF user space, origin bottom left, as the page
// content states them.
import type { PdfDocumentObject, PdfPageObject, Rect } from '@embedpdf/models';

import type { PdfRect } from '../pages/textGeometry';

export type Point = [number, number];

export interface PageFrame {
  /** A point of the shown page (scale 1, origin top left) in PDF user space. */
  toUser(x: number, y: number): Point;
}

export function pageFrame(
  doc: Pick<PdfDocumentObject, 'normalizedRotation'>,
  page: PdfPageObject,
): PageFrame {
  const turns = doc.normalizedRotation ? 0 : ((page.rotation % 4) + 4) % 4;
  const sideways = turns % 2 === 1;
  // Unrotated width and height of the page.
  const width = sideways ? page.size.height : page.size.width;
  const height = sideways ? page.size.width : page.size.height;
  // The engine maps the crop box onto the shown page.
  const left = page.boxes?.crop.left ?? 0;
  const bottom = page.boxes?.crop.bottom ?? 0;
  const local = (x: number, y: number): Point => {
    switch (turns) {
      case 1:
        return [y, x];
      case 2:
        return [width - x, y];
      case 3:
        return [width - y, height - x];
      default:
        return [x, height - y];
    }
  };
  return {
    toUser(x, y) {
      const [ux, uy] = local(x, y);
      return [ux + left, uy + bottom];
    },
  };
}

/**
 * A stored rectangle the engine reported, as [x1, y1, x2, y2] in user space. The engine
 * turns the rectangle's top-left corner into a point of the shown page but keeps the
 * unrotated width and height, so the corner is turned back and the box rebuilt from it
 * (right on rotated pages too).
 */
export function storedRect(frame: PageFrame, rect: Rect): PdfRect {
  const [left, top] = frame.toUser(rect.origin.x, rect.origin.y);
  return [left, top - rect.size.height, left + rect.size.width, top];
}
