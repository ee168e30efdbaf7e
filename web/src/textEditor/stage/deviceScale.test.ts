// @vitest-environment node
import { describe, expect, it } from 'vitest';

import { clampScale, deviceScale, MAX_BITMAP_PIXELS, rasterSize } from './deviceScale';

describe('page bitmap sizes', () => {
  it.each([
    ['a Letter page at 1.5 on a plain screen', 612, 792, 1.5, 1, 1.5],
    ['a Letter page at 1.5 on a double-density screen', 612, 792, 1.5, 2, 3],
    ['a screen ratio above 3 counts as 3', 612, 792, 1, 5, 3],
    ['a screen ratio below 1 counts as 1', 612, 792, 1, 0.5, 1],
    ['a tiny zoom never goes below a quarter', 612, 792, 0.1, 1, 0.25],
  ])('%s', (_, width, height, scale, ratio, expected) => {
    expect(deviceScale(width, height, scale, ratio)).toBeCloseTo(expected, 6);
  });

  it('a 200 × 200 inch page at 1.5 stays under the pixel cap', () => {
    const side = 200 * 72;
    const scale = deviceScale(side, side, 1.5, 1);
    expect(scale).toBeLessThan(1.5);
    expect(Math.round(side * scale) ** 2).toBeLessThanOrEqual(MAX_BITMAP_PIXELS + 2 * side);
  });

  it('rounds the raster and keeps at least one pixel', () => {
    expect(rasterSize(612, 792, 1.5)).toEqual({ width: 918, height: 1188 });
    expect(rasterSize(0.1, 0.1, 0.25)).toEqual({ width: 1, height: 1 });
  });

  it.each([
    [0.1, 0.25],
    [9, 4],
    [1.234, 1.23],
    [Number.NaN, 1],
  ])('zoom %s is kept as %s', (input, expected) => {
    expect(clampScale(input)).toBe(expected);
  });
});
