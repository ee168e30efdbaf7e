// @vitest-environment node
import { describe, expect, it } from 'vitest';

import { canvasPixelRatio, MAX_CANVAS_PIXELS } from './renderScale';

describe('canvas pixel ratio', () => {
  it.each([
    ['a normal page on a dense screen', 800, 1000, 2, 2],
    ['a missing ratio counts as 1', 800, 1000, 0, 1],
    ['never below 1 CSS pixel per pixel', 800, 1000, 0.5, 1],
  ])('%s', (_name, width, height, dpr, expected) => {
    expect(canvasPixelRatio(width, height, dpr)).toBe(expected);
  });

  it('a page zoomed far in stays within the canvas budget', () => {
    const ratio = canvasPixelRatio(4000, 5000, 2);
    expect(4000 * 5000 * ratio * ratio).toBeLessThanOrEqual(MAX_CANVAS_PIXELS + 1);
    expect(ratio).toBeLessThan(1);
  });
});
