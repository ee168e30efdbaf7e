// Where the engine's page coordinates lie in the page's own PDF space. The engine
// reports boxes at scale 1 with the origin at the top left of the page as shown (its
// own rotation applied unless the document was opened with rotation removed); the
// viewer's text and links are kept in PDF user space, origin bottom left, as the page
// content states them.
import type { PdfDocumentObject, PdfPageObject } from '@embedpdf/models';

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
