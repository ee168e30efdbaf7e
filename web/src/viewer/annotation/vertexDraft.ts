// Polygons and polylines are drawn one corner per click and finished by a double-click.
// The clicks of that double-click land on the last corner, so near repeats are merged.
import type { PdfRect } from '../pages/textGeometry';

export interface Point {
  x: number;
  y: number;
}

/** Screen pixels within which a click counts as the corner already placed. */
export const SAME_CORNER = 4;

export function addVertex(points: readonly Point[], point: Point): Point[] {
  const last = points[points.length - 1];
  if (last && Math.hypot(point.x - last.x, point.y - last.y) < SAME_CORNER) return [...points];
  return [...points, point];
}

/**
 * The corners of the finished shape in screen pixels, or null when there is nothing to
 * make. A polygon with too few corners becomes the tool's click size (page units times
 * `scale`) around the double-click; a polyline needs two corners.
 */
export function finishVertices(
  kind: 'polygon' | 'polyline',
  points: readonly Point[],
  at: Point,
  clickSize: { width: number; height: number } | undefined,
  scale: number,
): Point[] | null {
  const corners = addVertex(points, at);
  if (kind === 'polyline') return corners.length >= 2 ? corners : null;
  if (corners.length >= 3) return corners;
  if (!clickSize) return null;
  const [halfWidth, halfHeight] = [(clickSize.width * scale) / 2, (clickSize.height * scale) / 2];
  return [
    { x: at.x - halfWidth, y: at.y - halfHeight },
    { x: at.x + halfWidth, y: at.y - halfHeight },
    { x: at.x + halfWidth, y: at.y + halfHeight },
    { x: at.x - halfWidth, y: at.y + halfHeight },
  ];
}

/** The bounds of the corners, widened by `pad` so the stroke fits inside. */
export function verticesRect(vertices: ReadonlyArray<[number, number]>, pad: number): PdfRect {
  const xs = vertices.map(([x]) => x);
  const ys = vertices.map(([, y]) => y);
  return [Math.min(...xs) - pad, Math.min(...ys) - pad, Math.max(...xs) + pad, Math.max(...ys) + pad];
}
