// @vitest-environment node
import { describe, expect, it } from 'vitest';

import { pdfNameFor, placeImage, reducedSize } from './imagePlacement';

describe('image placement', () => {
  it.each([
    [
      'keep uses the image size',
      800,
      600,
      'keep',
      false,
      { width: 800, height: 600 },
      { x: 0, y: 0, width: 800, height: 600 },
    ],
    [
      'letter portrait, fitted and centred',
      300,
      800,
      'letter',
      false,
      { width: 612, height: 792 },
      { x: 157.5, y: 0, width: 297, height: 792 },
    ],
    [
      'A4 turned for a wide image',
      2000,
      1000,
      'A4',
      false,
      { width: 841.89, height: 595.276 },
      { x: 0, y: (595.276 - 420.945) / 2, width: 841.89, height: 420.945 },
    ],
    [
      'A4 is the default',
      100,
      200,
      undefined,
      true,
      { width: 595.276, height: 841.89 },
      { x: 0, y: 0, width: 595.276, height: 841.89 },
    ],
    [
      'stretch fills the sheet',
      300,
      100,
      'letter',
      true,
      { width: 792, height: 612 },
      { x: 0, y: 0, width: 792, height: 612 },
    ],
  ] as const)('%s', (_name, width, height, format, stretch, page, image) => {
    const placement = placeImage(width, height, format, stretch);
    expect(placement.page).toEqual(page);
    for (const key of ['x', 'y', 'width', 'height'] as const)
      expect(placement.image[key]).toBeCloseTo(image[key], 3);
  });

  it.each([
    [4000, 3000, { width: 1200, height: 900 }],
    [900, 1600, { width: 675, height: 1200 }],
    [800, 600, { width: 800, height: 600 }],
  ])('reduced %i x %i is %j', (width, height, expected) => {
    expect(reducedSize(width, height)).toEqual(expected);
  });

  it('names the PDF after the image', () => {
    expect(pdfNameFor('scan-1-0.jpg')).toBe('scan-1-0.pdf');
    expect(pdfNameFor('photo')).toBe('photo.pdf');
  });
});
