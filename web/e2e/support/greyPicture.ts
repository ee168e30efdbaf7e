import {
  concatTransformationMatrix,
  drawObject,
  popGraphicsState,
  pushGraphicsState,
  type PDFDocument,
  type PDFPage,
} from 'pdf-lib';

/** Draws a plain grey 40 × 20 pixel picture on `page`, stretched over `box` (points). */
export function drawGreyPicture(
  doc: PDFDocument,
  page: PDFPage,
  box: { x: number; y: number; width: number; height: number },
): void {
  const image = doc.context.register(
    doc.context.flateStream(Buffer.alloc(40 * 20 * 3, 90), {
      Type: 'XObject',
      Subtype: 'Image',
      Width: 40,
      Height: 20,
      ColorSpace: 'DeviceRGB',
      BitsPerComponent: 8,
    }),
  );
  const name = page.node.newXObject('Im', image);
  page.pushOperators(
    pushGraphicsState(),
    concatTransformationMatrix(box.width, 0, 0, box.height, box.x, box.y),
    drawObject(name),
    popGraphicsState(),
  );
}
