// @vitest-environment node
import { describe, expect, it } from 'vitest';

import { detectionInterval, isUsableOutline, scaleCorners, scanName, straightenedSize } from './scanning';

const quad = (tl: [number, number], tr: [number, number], bl: [number, number], br: [number, number]) => ({
  topLeftCorner: { x: tl[0], y: tl[1] },
  topRightCorner: { x: tr[0], y: tr[1] },
  bottomLeftCorner: { x: bl[0], y: bl[1] },
  bottomRightCorner: { x: br[0], y: br[1] },
});

describe('edge detection pace', () => {
  it.each([
    ['no frames yet', [], 333],
    ['five fast frames (too few to judge)', [5, 5, 5, 5, 5], 333],
    ['six fast frames', [5, 5, 5, 5, 5, 5], 200],
    ['frames near 30 ms', [30, 30, 30, 30, 30, 30], 333],
    ['frames near 60 ms', [60, 60, 60, 60, 60, 60], 500],
    ['slow frames', [90, 90, 90, 90, 90, 90], 1_000],
    // Only the last ten count: one slow start is forgotten.
    ['a slow start then ten fast frames', [900, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10], 200],
  ])('waits as fits %s', (_case, times, expected) => {
    expect(detectionInterval(times)).toBe(expected);
  });
});

describe('cut-out pages', () => {
  it('straightens to the average of opposite sides', () => {
    expect(straightenedSize(quad([0, 0], [100, 0], [10, 200], [90, 200]))).toEqual({
      width: 90,
      height: 200,
    });
  });

  it('places corners found at 160 px on the full frame', () => {
    const scaled = scaleCorners(quad([1, 2], [3, 4], [5, 6], [7, 8]), 12);
    expect(scaled.bottomRightCorner).toEqual({ x: 84, y: 96 });
  });

  it.each([
    ['a page', quad([0, 0], [100, 0], [0, 140], [100, 140]), true],
    ['a line', quad([0, 0], [100, 0], [0, 1], [100, 1]), false],
    ['nothing found', null, false],
    ['corners without numbers', quad([NaN, 0], [100, 0], [0, 140], [100, 140]), false],
  ])('uses %s as an outline: %s', (_case, corners, usable) => {
    expect(isUsableOutline(corners)).toBe(usable);
  });

  it('names scans by batch and place', () => {
    expect(scanName(1_700_000_000_000, 2)).toBe('scan-1700000000000-2.jpg');
  });
});
