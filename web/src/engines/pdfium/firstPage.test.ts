// @vitest-environment node
import { describe, expect, it } from 'vitest';

import { THUMBNAIL_MAX_SIDE, thumbnailScale } from './firstPage';

describe('thumbnail scale', () => {
  it.each([
    {
      name: 'a letter page keeps the file-size scale',
      size: { width: 612, height: 792 },
      scale: 1,
      expected: 1,
    },
    {
      name: 'a 200 inch poster is held to the side limit',
      size: { width: 14400, height: 14400 },
      scale: 1,
      expected: THUMBNAIL_MAX_SIDE / 14400,
    },
    {
      name: 'a tall strip is held by its height',
      size: { width: 100, height: 8000 },
      scale: 0.8,
      expected: THUMBNAIL_MAX_SIDE / 8000,
    },
    { name: 'an unreadable size keeps the scale', size: { width: 0, height: 0 }, scale: 0.6, expected: 0.6 },
  ])('$name', ({ size, scale, expected }) => {
    expect(thumbnailScale(scale, size)).toBeCloseTo(expected, 9);
    expect(Math.max(size.width, size.height) * thumbnailScale(scale, size)).toBeLessThanOrEqual(
      THUMBNAIL_MAX_SIDE,
    );
  });
});
