import type { PreviewBounds, ScreenRect } from './geometry';

/** Which part of the rectangle a drag moves: a corner or edge (n, s, e, w and pairs), or all of it. */
export type DragHandle = 'move' | 'n' | 's' | 'e' | 'w' | 'ne' | 'nw' | 'se' | 'sw';

const HANDLE_REACH = 8;
const MIN_SIZE = 10;
export const NEW_RECT_SIZE = 20;

/** The handle under a point: a corner or edge midpoint within 8 px, else inside to move, else none. */
export function handleAt(rect: ScreenRect, x: number, y: number): DragHandle | null {
  const xs = { w: rect.left, c: rect.left + rect.width / 2, e: rect.left + rect.width };
  const ys = { n: rect.top, c: rect.top + rect.height / 2, s: rect.top + rect.height };
  const near = (a: number, b: number) => Math.abs(a - b) <= HANDLE_REACH;
  const points: Array<[DragHandle, number, number]> = [
    ['nw', xs.w, ys.n],
    ['ne', xs.e, ys.n],
    ['sw', xs.w, ys.s],
    ['se', xs.e, ys.s],
    ['n', xs.c, ys.n],
    ['s', xs.c, ys.s],
    ['w', xs.w, ys.c],
    ['e', xs.e, ys.c],
  ];
  const hit = points.find(([, px, py]) => near(px, x) && near(py, y));
  if (hit) return hit[0];
  const inside =
    x >= rect.left && x <= rect.left + rect.width && y >= rect.top && y <= rect.top + rect.height;
  return inside ? 'move' : null;
}

export function insideThumbnail(bounds: PreviewBounds, x: number, y: number): boolean {
  return (
    x >= bounds.offsetX &&
    x <= bounds.offsetX + bounds.thumbnailWidth &&
    y >= bounds.offsetY &&
    y <= bounds.offsetY + bounds.thumbnailHeight
  );
}

/** The rectangle after dragging `handle` by (dx, dy) from `start`, kept on the thumbnail. */
export function dragRect(
  start: ScreenRect,
  handle: DragHandle,
  dx: number,
  dy: number,
  bounds: PreviewBounds,
): ScreenRect {
  const minX = bounds.offsetX;
  const minY = bounds.offsetY;
  const maxX = bounds.offsetX + bounds.thumbnailWidth;
  const maxY = bounds.offsetY + bounds.thumbnailHeight;
  if (handle === 'move') {
    const left = Math.min(Math.max(start.left + dx, minX), maxX - start.width);
    const top = Math.min(Math.max(start.top + dy, minY), maxY - start.height);
    return { ...start, left, top };
  }
  let left = start.left;
  let top = start.top;
  let right = start.left + start.width;
  let bottom = start.top + start.height;
  if (handle.includes('w')) left = Math.min(Math.max(start.left + dx, minX), right - MIN_SIZE);
  if (handle.includes('e')) right = Math.max(Math.min(right + dx, maxX), left + MIN_SIZE);
  if (handle.includes('n')) top = Math.min(Math.max(start.top + dy, minY), bottom - MIN_SIZE);
  if (handle.includes('s')) bottom = Math.max(Math.min(bottom + dy, maxY), top + MIN_SIZE);
  return { left, top, width: right - left, height: bottom - top };
}
