// From a pointer on a drawn page back to the page's own PDF coordinates.

export interface PagePoint {
  x: number;
  y: number;
}

/**
 * `local` is the pointer in page pixels from the drawn page's top-left corner;
 * `turns` the quarter turns the page is shown with (its own plus the view's);
 * `width`/`height` the page's unrotated size in points. Answers PDF user space
 * (origin bottom-left) for an unrotated media box starting at 0, 0.
 */
export function toPdfPoint(
  local: PagePoint,
  zoom: number,
  turns: number,
  width: number,
  height: number,
): PagePoint {
  const u = local.x / zoom;
  const v = local.y / zoom;
  // (sx, sy): the point in the unrotated page with the origin at the top-left corner.
  let sx: number;
  let sy: number;
  switch (((turns % 4) + 4) % 4) {
    case 1:
      sx = v;
      sy = height - u;
      break;
    case 2:
      sx = width - u;
      sy = height - v;
      break;
    case 3:
      sx = width - v;
      sy = u;
      break;
    default:
      sx = u;
      sy = v;
  }
  return { x: sx, y: height - sy };
}

export function distance(a: PagePoint, b: PagePoint): number {
  return Math.hypot(b.x - a.x, b.y - a.y);
}
