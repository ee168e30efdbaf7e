// Moving and resizing an annotation: the new bounds from a drag, and everything drawn
// inside the old bounds carried over to the new ones.
import type { PdfRect } from '../pages/textGeometry';
import type { PendingAnnotation } from './annotationHistory';

/** Which part of the selection frame a drag holds: the body moves, a corner resizes. */
export type Grip = 'move' | 'nw' | 'ne' | 'sw' | 'se';

/** Bounds never shrink below this many page units a side, so a handle stays reachable. */
export const MIN_SIDE = 8;

function normal([x1, y1, x2, y2]: PdfRect): PdfRect {
  return [Math.min(x1, x2), Math.min(y1, y2), Math.max(x1, x2), Math.max(y1, y2)];
}

/**
 * The bounds after dragging `grip` by (dx, dy) page units (y grows upwards), kept on the
 * page box. A corner never passes the opposite one.
 */
export function dragRect(rect: PdfRect, grip: Grip, dx: number, dy: number, page: PdfRect): PdfRect {
  const [left, bottom, right, top] = normal(rect);
  const [pageLeft, pageBottom, pageRight, pageTop] = normal(page);
  if (grip === 'move') {
    const shiftX = Math.min(Math.max(dx, pageLeft - left), pageRight - right);
    const shiftY = Math.min(Math.max(dy, pageBottom - bottom), pageTop - top);
    return [left + shiftX, bottom + shiftY, right + shiftX, top + shiftY];
  }
  let [x1, y1, x2, y2] = [left, bottom, right, top];
  const clamp = (value: number, low: number, high: number) => Math.min(Math.max(value, low), high);
  if (grip === 'nw' || grip === 'sw') x1 = clamp(left + dx, pageLeft, right - MIN_SIDE);
  else x2 = clamp(right + dx, left + MIN_SIDE, pageRight);
  if (grip === 'sw' || grip === 'se') y1 = clamp(bottom + dy, pageBottom, top - MIN_SIDE);
  else y2 = clamp(top + dy, bottom + MIN_SIDE, pageTop);
  return [x1, y1, x2, y2];
}

/** Maps points of the old bounds onto the new ones (a shift and a scale per axis). */
export function rectMapping(from: PdfRect, to: PdfRect): (x: number, y: number) => [number, number] {
  const [a1, b1, a2, b2] = normal(from);
  const [c1, d1, c2, d2] = normal(to);
  const scaleX = a2 - a1 > 0 ? (c2 - c1) / (a2 - a1) : 1;
  const scaleY = b2 - b1 > 0 ? (d2 - d1) / (b2 - b1) : 1;
  return (x, y) => [c1 + (x - a1) * scaleX, d1 + (y - b1) * scaleY];
}

export function mapRect(map: (x: number, y: number) => [number, number], rect: PdfRect): PdfRect {
  const [x1, y1] = map(rect[0], rect[1]);
  const [x2, y2] = map(rect[2], rect[3]);
  return normal([x1, y1, x2, y2]);
}

/** A pending annotation's bounds, markup pieces, strokes, corner points and line carried into `rect`. */
export function reshapePending(item: PendingAnnotation, rect: PdfRect): Partial<PendingAnnotation> {
  const map = rectMapping(item.rect, rect);
  const patch: Partial<PendingAnnotation> = { rect: normal(rect) };
  if (item.quads) patch.quads = item.quads.map((quad) => mapRect(map, quad));
  if (item.strokes) patch.strokes = item.strokes.map((stroke) => stroke.map(([x, y]) => map(x, y)));
  if (item.vertices) patch.vertices = item.vertices.map(([x, y]) => map(x, y));
  if (item.line) {
    const [x1, y1, x2, y2] = item.line;
    patch.line = [...map(x1, y1), ...map(x2, y2)];
  }
  return patch;
}
