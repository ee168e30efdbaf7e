import type { PixelBox } from './runPlacement';

export type Corner = 'nw' | 'ne' | 'sw' | 'se';

export const CORNERS: readonly Corner[] = ['nw', 'ne', 'sw', 'se'];

/**
 * The box after its `corner` was dragged by (dx, dy) pixels, the opposite corner
 * staying put. With `keepAspect` the box keeps its proportions: the larger of the two
 * relative changes decides the scale. No side goes below one pixel.
 */
export function resizedBox(
  box: PixelBox,
  corner: Corner,
  dx: number,
  dy: number,
  keepAspect: boolean,
): PixelBox {
  const west = corner === 'nw' || corner === 'sw';
  const north = corner === 'nw' || corner === 'ne';
  let width = Math.max(1, box.width + (west ? -dx : dx));
  let height = Math.max(1, box.height + (north ? -dy : dy));
  if (keepAspect && box.width > 0 && box.height > 0) {
    const factor = Math.max(width / box.width, height / box.height);
    width = Math.max(1, box.width * factor);
    height = Math.max(1, box.height * factor);
  }
  return {
    left: west ? box.left + box.width - width : box.left,
    top: north ? box.top + box.height - height : box.top,
    width,
    height,
  };
}
