// Signature boxes are kept as fractions of their page, so they stay where they
// were put at any zoom; sizes the user handles (placing, the smallest box) are
// screen pixels at the zoom the page is shown at.

/** A box on its page: left, top, width and height as fractions of the page's width and height. */
export interface FractionBox {
  x: number;
  y: number;
  width: number;
  height: number;
}

export interface PixelSize {
  width: number;
  height: number;
}

export interface PixelRect {
  left: number;
  top: number;
  width: number;
  height: number;
}

export type Corner = 'nw' | 'ne' | 'sw' | 'se';
export const CORNERS: readonly Corner[] = ['nw', 'ne', 'sw', 'se'];

/** A click places a box of this many pixels, centred on the pointer. */
export const PLACED_BOX_PX: PixelSize = { width: 150, height: 75 };
/** Resizing stops at this many pixels. */
export const MIN_BOX_PX: PixelSize = { width: 50, height: 25 };
export const DEFAULT_BOX_COLOUR = 'rgb(0, 122, 204)';

export function toPixels(box: FractionBox, page: PixelSize): PixelRect {
  return {
    left: box.x * page.width,
    top: box.y * page.height,
    width: box.width * page.width,
    height: box.height * page.height,
  };
}

export function toFractions(rect: PixelRect, page: PixelSize): FractionBox {
  return {
    x: rect.left / page.width,
    y: rect.top / page.height,
    width: rect.width / page.width,
    height: rect.height / page.height,
  };
}

function clamp(value: number, low: number, high: number): number {
  return Math.min(Math.max(value, low), high);
}

/** A new box centred on (px, py), kept whole inside the page (and no larger than it). */
export function placedBox(px: number, py: number, page: PixelSize): FractionBox {
  const width = Math.min(PLACED_BOX_PX.width, page.width);
  const height = Math.min(PLACED_BOX_PX.height, page.height);
  return toFractions(
    {
      left: clamp(px - width / 2, 0, page.width - width),
      top: clamp(py - height / 2, 0, page.height - height),
      width,
      height,
    },
    page,
  );
}

/** The box dragged by (dx, dy) pixels, stopping at the page's edges. */
export function movedBox(box: FractionBox, dx: number, dy: number, page: PixelSize): FractionBox {
  const rect = toPixels(box, page);
  return toFractions(
    {
      ...rect,
      left: clamp(rect.left + dx, 0, Math.max(0, page.width - rect.width)),
      top: clamp(rect.top + dy, 0, Math.max(0, page.height - rect.height)),
    },
    page,
  );
}

/**
 * One side of a box resized by moving its start (else its end) by `delta`: the other
 * end stays, the span keeps at least `least` and the whole stays within [0, room].
 */
function resizedSpan(
  start: number,
  end: number,
  delta: number,
  movingStart: boolean,
  least: number,
  room: number,
): [number, number] {
  const smallest = Math.min(least, room);
  if (!movingStart) {
    const next = clamp(end + delta, start + smallest, room);
    // A box shown smaller than the least size (after zooming out) grows back from the fixed end.
    return [Math.max(0, Math.min(start, next - smallest)), next];
  }
  const next = clamp(start + delta, 0, Math.max(0, end - smallest));
  return [next, Math.min(room, Math.max(end, next + smallest))];
}

/** The box after its `corner` was dragged by (dx, dy) pixels; the opposite corner stays. */
export function resizedBox(
  box: FractionBox,
  corner: Corner,
  dx: number,
  dy: number,
  page: PixelSize,
): FractionBox {
  const rect = toPixels(box, page);
  const west = corner.endsWith('w');
  const north = corner.startsWith('n');
  const [left, right] = resizedSpan(
    rect.left,
    rect.left + rect.width,
    dx,
    west,
    MIN_BOX_PX.width,
    page.width,
  );
  const [top, bottom] = resizedSpan(
    rect.top,
    rect.top + rect.height,
    dy,
    north,
    MIN_BOX_PX.height,
    page.height,
  );
  return toFractions({ left, top, width: right - left, height: bottom - top }, page);
}

/** A box given in points from the page's top-left corner, as fractions of a page of `page` points. */
export function fractionsOfPoints(
  rect: { x: number; y: number; width: number; height: number },
  page: { width: number; height: number },
): FractionBox {
  return toFractions({ left: rect.x, top: rect.y, width: rect.width, height: rect.height }, page);
}

/** How far a page is turned clockwise when shown, in degrees. */
export type Rotation = 0 | 90 | 180 | 270;

export function asRotation(degrees: number): Rotation {
  const turned = (((Math.round(degrees / 90) * 90) % 360) + 360) % 360;
  return turned as Rotation;
}

/** A box on the page as its own axes have it, shown on the page turned by `rotation`. */
export function shownOnTurnedPage(box: FractionBox, rotation: Rotation): FractionBox {
  const { x, y, width, height } = box;
  switch (rotation) {
    case 0:
      return box;
    case 90:
      return { x: 1 - y - height, y: x, width: height, height: width };
    case 180:
      return { x: 1 - x - width, y: 1 - y - height, width, height };
    case 270:
      return { x: y, y: 1 - x - width, width: height, height: width };
  }
}

/** A box as shown on the page turned by `rotation`, back on the page's own axes. */
export function onPageAxes(box: FractionBox, rotation: Rotation): FractionBox {
  const back: Record<Rotation, Rotation> = { 0: 0, 90: 270, 180: 180, 270: 90 };
  return shownOnTurnedPage(box, back[rotation]);
}
