/** Page and stamp sizes in PDF points; positions from the page's bottom-left corner. */
export interface Size {
  width: number;
  height: number;
}

export interface Point {
  x: number;
  y: number;
}

export const A4: Size = { width: 595.28, height: 841.89 };

/** An image stamp's box: its size is the height, the picture's proportions give the width. */
export function stampBoxSize(size: number, aspect: number): Size {
  const height = Math.max(1, size);
  return { width: height * (aspect > 0 && Number.isFinite(aspect) ? aspect : 1), height };
}

const clamp = (value: number, low: number, high: number) =>
  Math.min(Math.max(value, low), Math.max(low, high));

/** The bottom-left corner that keeps the whole box on the page. */
export function clampToPage(corner: Point, box: Size, page: Size): Point {
  return {
    x: clamp(corner.x, 0, page.width - box.width),
    y: clamp(corner.y, 0, page.height - box.height),
  };
}

/**
 * Where a box dragged to `left`/`top` pixels (from the preview's top-left, `scale`
 * pixels per point) sits on the page, as its bottom-left corner in whole points.
 */
export function cornerFromPreview(left: number, top: number, scale: number, box: Size, page: Size): Point {
  const corner = clampToPage({ x: left / scale, y: page.height - top / scale - box.height }, box, page);
  return { x: Math.round(corner.x), y: Math.round(corner.y) };
}

/** The preview's top-left pixel position of a box whose bottom-left corner is `corner`. */
export function previewFromCorner(
  corner: Point,
  scale: number,
  box: Size,
  page: Size,
): { left: number; top: number } {
  return { left: corner.x * scale, top: (page.height - corner.y - box.height) * scale };
}

/** A resized box keeps its centre, so a custom position does not creep towards the top right. */
export function resizeAroundCentre(corner: Point, before: Size, after: Size, page: Size): Point {
  const centre = { x: corner.x + before.width / 2, y: corner.y + before.height / 2 };
  const moved = clampToPage({ x: centre.x - after.width / 2, y: centre.y - after.height / 2 }, after, page);
  return { x: Math.round(moved.x), y: Math.round(moved.y) };
}

/**
 * The rotation a handle dragged to `pointer` asks for: the angle between straight up and
 * the pointer, seen from the box's centre (screen pixels, y downwards). Rotation counts
 * anticlockwise, as on the page, within -180..180.
 */
export function rotationTowards(centre: { x: number; y: number }, pointer: { x: number; y: number }): number {
  const clockwise = (Math.atan2(pointer.x - centre.x, centre.y - pointer.y) * 180) / Math.PI;
  const rotation = Math.round(-clockwise);
  return rotation === -180 ? 180 : rotation === 0 ? 0 : rotation;
}

// Rough margins for the grid positions; the server's own are not known to the page.
const MARGINS: Record<string, number> = { small: 18, medium: 36, large: 54, 'x-large': 72 };

/** Where the server will roughly put a stamp for grid cell 1..9 (1 bottom left, 9 top right). */
export function gridCorner(position: number, margin: string, box: Size, page: Size): Point {
  const inset = MARGINS[margin] ?? MARGINS.medium!;
  const cell = Math.min(Math.max(Math.round(position), 1), 9) - 1;
  const column = cell % 3;
  const row = Math.floor(cell / 3);
  const along = (index: number, room: number, length: number) =>
    index === 0 ? inset : index === 1 ? (room - length) / 2 : room - length - inset;
  return clampToPage(
    { x: along(column, page.width, box.width), y: along(row, page.height, box.height) },
    box,
    page,
  );
}
