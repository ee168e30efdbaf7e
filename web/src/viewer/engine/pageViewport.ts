// A page's mapping between PDF user space and the pixels of its box on screen, for the
// layers drawn over the page picture (text, links, marks, annotations, form fields).
// Shaped like PDF.js's viewport so those layers keep one coordinate vocabulary.
import type { PdfPageObject } from '@embedpdf/models';
import type { PageViewport as PdfjsPageViewport } from 'pdfjs-dist/types/src/display/display_utils';

export type PageViewport = PdfjsPageViewport;

interface ViewportParameters {
  viewBox: number[];
  userUnit?: number;
  scale: number;
  rotation: number;
  offsetX?: number;
  offsetY?: number;
  dontFlip?: boolean;
}

/** Quarter-turn direction cosines of a rotation, y flipped from PDF's upward axis to the screen's. */
function turn(rotation: number): [number, number, number, number] {
  switch (rotation) {
    case 90:
      return [0, 1, 1, 0];
    case 180:
      return [-1, 0, 0, 1];
    case 270:
      return [0, -1, -1, 0];
    default:
      return [1, 0, 0, -1];
  }
}

export class EnginePageViewport implements PdfjsPageViewport {
  viewBox: number[];
  userUnit: number;
  scale: number;
  rotation: number;
  offsetX: number;
  offsetY: number;
  transform: number[];
  width: number;
  height: number;

  constructor({
    viewBox,
    userUnit = 1,
    scale,
    rotation,
    offsetX = 0,
    offsetY = 0,
    dontFlip = false,
  }: ViewportParameters) {
    this.viewBox = viewBox;
    this.userUnit = userUnit;
    this.scale = scale;
    this.rotation = ((rotation % 360) + 360) % 360;
    this.offsetX = offsetX;
    this.offsetY = offsetY;
    const [x1, y1, x2, y2] = viewBox as [number, number, number, number];
    const centerX = (x1 + x2) / 2;
    const centerY = (y1 + y2) / 2;
    const [a, b, turnC, turnD] = turn(this.rotation);
    const c = dontFlip ? -turnC : turnC;
    const d = dontFlip ? -turnD : turnD;
    const factor = scale * userUnit;
    const sideways = a === 0;
    const width = Math.abs(x2 - x1) * factor;
    const height = Math.abs(y2 - y1) * factor;
    this.width = sideways ? height : width;
    this.height = sideways ? width : height;
    const originX = (sideways ? Math.abs(centerY - y1) : Math.abs(centerX - x1)) * factor + offsetX;
    const originY = (sideways ? Math.abs(centerX - x1) : Math.abs(centerY - y1)) * factor + offsetY;
    this.transform = [
      a * factor,
      b * factor,
      c * factor,
      d * factor,
      originX - a * factor * centerX - c * factor * centerY,
      originY - b * factor * centerX - d * factor * centerY,
    ];
  }

  get rawDims(): object {
    const [x1, y1, x2, y2] = this.viewBox as [number, number, number, number];
    const pageWidth = x2 - x1;
    const pageHeight = y2 - y1;
    return { pageWidth, pageHeight, pageX: x1, pageY: y1 };
  }

  clone({
    scale = this.scale,
    rotation = this.rotation,
    offsetX = this.offsetX,
    offsetY = this.offsetY,
    dontFlip = false,
  }: {
    scale?: number;
    rotation?: number;
    offsetX?: number;
    offsetY?: number;
    dontFlip?: boolean;
  } = {}): PdfjsPageViewport {
    return new EnginePageViewport({
      viewBox: [...this.viewBox],
      userUnit: this.userUnit,
      scale,
      rotation,
      offsetX,
      offsetY,
      dontFlip,
    });
  }

  convertToViewportPoint(x: number, y: number): number[] {
    const [a, b, c, d, e, f] = this.transform as [number, number, number, number, number, number];
    return [a * x + c * y + e, b * x + d * y + f];
  }

  convertToViewportRectangle(rect: number[]): number[] {
    const [x1, y1, x2, y2] = rect as [number, number, number, number];
    return [...this.convertToViewportPoint(x1, y1), ...this.convertToViewportPoint(x2, y2)];
  }

  convertToPdfPoint(x: number, y: number): number[] {
    const [a, b, c, d, e, f] = this.transform as [number, number, number, number, number, number];
    const determinant = a * d - b * c;
    return [(d * (x - e) - c * (y - f)) / determinant, (-b * (x - e) + a * (y - f)) / determinant];
  }
}

/** The page's view box in PDF user space: its crop box (within its media box), else its size. */
export function viewBoxOf(page: PdfPageObject): number[] {
  const boxes = page.boxes;
  if (!boxes) {
    const sideways = page.rotation % 2 === 1;
    return [
      0,
      0,
      sideways ? page.size.height : page.size.width,
      sideways ? page.size.width : page.size.height,
    ];
  }
  const { crop, media } = boxes;
  const left = Math.max(Math.min(crop.left, crop.right), Math.min(media.left, media.right));
  const right = Math.min(Math.max(crop.left, crop.right), Math.max(media.left, media.right));
  const bottom = Math.max(Math.min(crop.top, crop.bottom), Math.min(media.top, media.bottom));
  const top = Math.min(Math.max(crop.top, crop.bottom), Math.max(media.top, media.bottom));
  return right > left && top > bottom
    ? [left, bottom, right, top]
    : [crop.left, crop.bottom, crop.right, crop.top];
}

/** The page's viewport at a scale, with the view's quarter turns added to the page's own rotation. */
export function pageViewport(page: PdfPageObject, scale: number, quarterTurns: number): EnginePageViewport {
  return new EnginePageViewport({
    viewBox: viewBoxOf(page),
    scale,
    rotation: ((((page.rotation + quarterTurns) % 4) + 4) % 4) * 90,
  });
}
