// @vitest-environment node
import { describe, expect, it } from 'vitest';

import { basePictureRatio, needsTiles, tileSourceRect, tilesInView, TILE_PX } from './tilePlan';

describe('tiles of a zoomed-in page', () => {
  it('tiles only pages too large for one picture, under a coarse picture of bounded size', () => {
    expect(needsTiles(1200, 1550)).toBe(false);
    expect(needsTiles(3060, 3960)).toBe(true);
    expect(basePictureRatio(3060, 3960, 1)).toBeCloseTo(2048 / 3960);
    expect(basePictureRatio(500, 600, 2)).toBe(2);
  });

  it.each([
    // page 3000x4000, view at its top-left corner: columns 0-1 visible, one ring more
    ['top-left corner', { x: 0, y: 0, width: 1000, height: 700 }, ['0:0', '1:0', '2:0', '0:1', '1:1', '2:1']],
    // a view inside one tile: that tile and the ring around it
    [
      'middle',
      { x: 800, y: 800, width: 700, height: 700 },
      [0, 1, 2].flatMap((row) => [0, 1, 2].map((column) => `${column}:${row}`)),
    ],
    // a view past the page's end: the last tiles and their ring
    ['bottom-right corner', { x: 2900, y: 3900, width: 1000, height: 1000 }, ['2:4', '3:4', '2:5', '3:5']],
    ['off the page', { x: 3100, y: 0, width: 500, height: 500 }, []],
  ])('%s', (_, visible, keys) => {
    const tiles = tilesInView(3000, 4000, visible);
    expect(tiles.map((tile) => tile.key)).toEqual(keys);
    for (const tile of tiles) {
      // Each tile reaches 5 px into its neighbours and never past the page.
      expect(tile.width).toBe(Math.min(TILE_PX + 5, 3000 - tile.x));
      expect(tile.height).toBe(Math.min(TILE_PX + 5, 4000 - tile.y));
    }
  });

  // A 100x200 pt page; the tile shows screen pixels 10-30 across, 40-80 down at 1 pt per px.
  it.each([
    [0, { x: 10, y: 40 }, { width: 20, height: 40 }],
    [1, { x: 40, y: 170 }, { width: 40, height: 20 }],
    [2, { x: 70, y: 120 }, { width: 20, height: 40 }],
    [3, { x: 20, y: 10 }, { width: 40, height: 20 }],
  ])('view turned %s quarter turns: the tile shows the page part at %o', (turns, origin, size) => {
    expect(
      tileSourceRect({ x: 10, y: 40, width: 20, height: 40 }, 1, { width: 100, height: 200 }, turns),
    ).toEqual({
      origin,
      size,
    });
  });
});
