// @vitest-environment node
import type { PdfPageObject } from '@embedpdf/models';
import { describe, expect, it } from 'vitest';

import { pageViewport } from './pageViewport';

/** A page with a crop box at an offset: its origin is not (0, 0). */
function page(rotation: 0 | 1 | 2 | 3): PdfPageObject {
  const sideways = rotation % 2 === 1;
  return {
    index: 0,
    objectNumber: 3,
    rotation,
    size: sideways ? { width: 400, height: 300 } : { width: 300, height: 400 },
    boxes: {
      media: { left: 0, bottom: 0, right: 500, top: 600 },
      crop: { left: 50, bottom: 100, right: 350, top: 500 },
    },
  };
}

describe('page viewport', () => {
  // Screen positions of the crop box's lower-left and upper-right corners at scale 2.
  it.each([
    [0, 0, 600, 800, [0, 800], [600, 0]],
    [0, 1, 800, 600, [0, 0], [800, 600]],
    [1, 0, 800, 600, [0, 0], [800, 600]],
    [0, 2, 600, 800, [600, 0], [0, 800]],
    [2, 1, 800, 600, [800, 600], [0, 0]],
    [0, 3, 800, 600, [800, 600], [0, 0]],
    [1, -1, 600, 800, [0, 800], [600, 0]],
  ] as const)(
    'page turned %s, view turned %s: %sx%s, corners where the reader sees them',
    (own, view, width, height, lowerLeft, upperRight) => {
      const viewport = pageViewport(page(own), 2, view);
      expect([viewport.width, viewport.height]).toEqual([width, height]);
      expect(viewport.convertToViewportPoint(50, 100).map(Math.round)).toEqual(lowerLeft);
      expect(viewport.convertToViewportPoint(350, 500).map(Math.round)).toEqual(upperRight);
      const [x, y] = viewport.convertToPdfPoint(123, 45) as [number, number];
      expect(viewport.convertToViewportPoint(x, y).map((v) => Math.round(v * 1000) / 1000)).toEqual([
        123, 45,
      ]);
      expect(viewport.rawDims).toEqual({ pageWidth: 300, pageHeight: 400, pageX: 50, pageY: 100 });
    },
  );

  it('a page without boxes spans its unturned size from the origin', () => {
    const viewport = pageViewport({ ...page(1), boxes: undefined }, 1, 0);
    expect(viewport.viewBox).toEqual([0, 0, 300, 400]);
    expect(viewport.convertToViewportRectangle([0, 0, 300, 400])).toEqual([0, 0, 400, 300]);
  });
});
