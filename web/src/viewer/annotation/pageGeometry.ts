// Between the page box on screen and PDF space, through the page's viewport.
import type { PdfRect } from '../pages/textGeometry';

export interface ViewportLike {
  convertToPdfPoint(x: number, y: number): number[];
  convertToViewportRectangle(rect: number[]): number[];
}

/** The PDF rectangle under a box given in page-box pixels. */
export function boxToPdf(
  viewport: ViewportLike,
  left: number,
  top: number,
  right: number,
  bottom: number,
): PdfRect {
  const [x1, y1] = viewport.convertToPdfPoint(left, top) as [number, number];
  const [x2, y2] = viewport.convertToPdfPoint(right, bottom) as [number, number];
  return [Math.min(x1, x2), Math.min(y1, y2), Math.max(x1, x2), Math.max(y1, y2)];
}

/** A PDF rectangle as a page-box pixel box: left, top, width, height. */
export function pdfToBox(
  viewport: ViewportLike,
  rect: PdfRect,
): { x: number; y: number; width: number; height: number } {
  const [x1, y1, x2, y2] = viewport.convertToViewportRectangle(rect) as [number, number, number, number];
  return { x: Math.min(x1, x2), y: Math.min(y1, y2), width: Math.abs(x2 - x1), height: Math.abs(y2 - y1) };
}

export interface ClientBox {
  left: number;
  top: number;
  right: number;
  bottom: number;
}

/**
 * The parts of selection rectangles (client pixels) that fall on a page box, in the
 * box's own pixels; slivers under one pixel are dropped.
 */
export function clipToPage(rects: readonly ClientBox[], page: ClientBox): ClientBox[] {
  return rects.flatMap((rect) => {
    const left = Math.max(rect.left, page.left) - page.left;
    const right = Math.min(rect.right, page.right) - page.left;
    const top = Math.max(rect.top, page.top) - page.top;
    const bottom = Math.min(rect.bottom, page.bottom) - page.top;
    return right - left >= 1 && bottom - top >= 1 ? [{ left, top, right, bottom }] : [];
  });
}

/** The smallest rectangle holding all the given ones. */
export function unionRect(rects: readonly PdfRect[]): PdfRect {
  return [
    Math.min(...rects.map((rect) => rect[0])),
    Math.min(...rects.map((rect) => rect[1])),
    Math.max(...rects.map((rect) => rect[2])),
    Math.max(...rects.map((rect) => rect[3])),
  ];
}

/** A drag's box, or the tool's click size centred on the press when the drag was too short. */
export function dragBox(
  start: { x: number; y: number },
  end: { x: number; y: number },
  clickSize: { width: number; height: number } | undefined,
  scale: number,
): ClientBox | null {
  const moved = Math.abs(end.x - start.x) >= 4 || Math.abs(end.y - start.y) >= 4;
  if (moved) {
    return {
      left: Math.min(start.x, end.x),
      top: Math.min(start.y, end.y),
      right: Math.max(start.x, end.x),
      bottom: Math.max(start.y, end.y),
    };
  }
  if (!clickSize) return null;
  const [width, height] = [clickSize.width * scale, clickSize.height * scale];
  return {
    left: start.x - width / 2,
    top: start.y - height / 2,
    right: start.x + width / 2,
    bottom: start.y + height / 2,
  };
}

/**
 * Where to draw a picture made of an unrotated page region so that it fills `box` on a
 * page shown turned by `rotation` degrees clockwise: the picture's own size and the turn
 * about the box's centre.
 */
export function uprightPlacement(
  box: { x: number; y: number; width: number; height: number },
  rotation: number,
): { x: number; y: number; width: number; height: number; transform?: string } {
  const turn = (((Math.round(rotation / 90) % 4) + 4) % 4) * 90;
  if (turn === 0) return { ...box };
  const [width, height] = turn % 180 === 0 ? [box.width, box.height] : [box.height, box.width];
  const [cx, cy] = [box.x + box.width / 2, box.y + box.height / 2];
  return { x: cx - width / 2, y: cy - height / 2, width, height, transform: `rotate(${turn} ${cx} ${cy})` };
}
