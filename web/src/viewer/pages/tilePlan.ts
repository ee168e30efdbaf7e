// Which tiles of a zoomed-in page to draw: the page's picture at full resolution would
// be too large to hold, so the part in view (and a ring around it) is drawn in tiles
// over a coarser picture of the whole page.

export const TILE_PX = 768;
export const TILE_OVERLAP_PX = 5;
/** Tiles drawn beyond the visible ones on every side, so a short scroll finds them ready. */
export const TILE_RING = 1;
/** Above this many device pixels a page is tiled. */
export const TILE_ABOVE_PIXELS = 2048 * 2048;
/** The longer side of the coarse whole-page picture under the tiles, in device pixels. */
export const BASE_PICTURE_PX = 2048;

export interface DeviceRect {
  x: number;
  y: number;
  width: number;
  height: number;
}

export interface Tile extends DeviceRect {
  key: string;
}

export function needsTiles(deviceWidth: number, deviceHeight: number): boolean {
  return deviceWidth * deviceHeight > TILE_ABOVE_PIXELS;
}

/** Device pixels per CSS pixel of the coarse picture under the tiles. */
export function basePictureRatio(cssWidth: number, cssHeight: number, ratio: number): number {
  return Math.min(ratio, BASE_PICTURE_PX / Math.max(cssWidth, cssHeight, 1));
}

/**
 * The tiles covering `visible` (device pixels of the page, as shown) and one ring more,
 * each `TILE_PX` square on a grid from the page's corner, reaching `TILE_OVERLAP_PX`
 * into its right and lower neighbours so no seam shows, clipped to the page.
 */
export function tilesInView(pageWidth: number, pageHeight: number, visible: DeviceRect): Tile[] {
  const right = Math.min(pageWidth, visible.x + visible.width);
  const bottom = Math.min(pageHeight, visible.y + visible.height);
  const left = Math.max(0, visible.x);
  const top = Math.max(0, visible.y);
  if (right <= left || bottom <= top) return [];
  const columns = Math.ceil(pageWidth / TILE_PX);
  const rows = Math.ceil(pageHeight / TILE_PX);
  const firstColumn = Math.max(0, Math.floor(left / TILE_PX) - TILE_RING);
  const lastColumn = Math.min(columns - 1, Math.floor((right - 1) / TILE_PX) + TILE_RING);
  const firstRow = Math.max(0, Math.floor(top / TILE_PX) - TILE_RING);
  const lastRow = Math.min(rows - 1, Math.floor((bottom - 1) / TILE_PX) + TILE_RING);
  const tiles: Tile[] = [];
  for (let row = firstRow; row <= lastRow; row++)
    for (let column = firstColumn; column <= lastColumn; column++) {
      const x = column * TILE_PX;
      const y = row * TILE_PX;
      tiles.push({
        key: `${column}:${row}`,
        x,
        y,
        width: Math.min(TILE_PX + TILE_OVERLAP_PX, pageWidth - x),
        height: Math.min(TILE_PX + TILE_OVERLAP_PX, pageHeight - y),
      });
    }
  return tiles;
}

/**
 * The part of the page, in its own points (top-left origin, its own rotation applied,
 * the view's not), that a tile shows: the engine draws a page rectangle given so and
 * turns the picture by the view's quarter turns itself.
 */
export function tileSourceRect(
  tile: DeviceRect,
  pointsPerPixel: number,
  page: { width: number; height: number },
  quarterTurns: number,
): { origin: { x: number; y: number }; size: { width: number; height: number } } {
  const x = tile.x * pointsPerPixel;
  const y = tile.y * pointsPerPixel;
  const width = tile.width * pointsPerPixel;
  const height = tile.height * pointsPerPixel;
  switch ((((quarterTurns % 4) + 4) % 4) as 0 | 1 | 2 | 3) {
    case 1:
      return { origin: { x: y, y: page.height - x - width }, size: { width: height, height: width } };
    case 2:
      return { origin: { x: page.width - x - width, y: page.height - y - height }, size: { width, height } };
    case 3:
      return { origin: { x: page.width - y - height, y: x }, size: { width: height, height: width } };
    default:
      return { origin: { x, y }, size: { width, height } };
  }
}
