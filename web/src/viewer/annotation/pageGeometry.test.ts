// @vitest-environment node
import { describe, expect, it } from 'vitest';

import { boxToPdf, clipToPage, dragBox, pdfToBox, unionRect, uprightPlacement } from './pageGeometry';

// A US-letter page at scale 2, unrotated: y grows downwards on screen, upwards in PDF.
const viewport = {
  convertToPdfPoint: (x: number, y: number) => [x / 2, 792 - y / 2],
  convertToViewportRectangle: ([x1, y1, x2, y2]: number[]) => [
    x1! * 2,
    (792 - y1!) * 2,
    x2! * 2,
    (792 - y2!) * 2,
  ],
};

describe('redaction and annotation geometry', () => {
  it('turns a screen box into PDF space and back', () => {
    const rect = boxToPdf(viewport, 100, 200, 300, 260);
    expect(rect).toEqual([50, 662, 150, 692]);
    expect(pdfToBox(viewport, rect)).toEqual({ x: 100, y: 200, width: 200, height: 60 });
  });

  it('keeps only the parts of selection rectangles that fall on the page', () => {
    const page = { left: 100, top: 50, right: 700, bottom: 850 };
    expect(
      clipToPage(
        [
          { left: 150, top: 60, right: 250, bottom: 80 },
          { left: 650, top: 840, right: 760, bottom: 900 },
          { left: 800, top: 60, right: 900, bottom: 80 },
          { left: 150, top: 60, right: 150.5, bottom: 80 },
        ],
        page,
      ),
    ).toEqual([
      { left: 50, top: 10, right: 150, bottom: 30 },
      { left: 550, top: 790, right: 600, bottom: 800 },
    ]);
  });

  it('unites rectangles into their bounds', () => {
    expect(
      unionRect([
        [10, 10, 20, 20],
        [5, 15, 12, 40],
      ]),
    ).toEqual([5, 10, 20, 40]);
  });

  it.each([
    [
      'a drag makes its own box',
      { x: 10, y: 10 },
      { x: 60, y: 40 },
      undefined,
      { left: 10, top: 10, right: 60, bottom: 40 },
    ],
    [
      'a drag up and left is normalised',
      { x: 60, y: 40 },
      { x: 10, y: 10 },
      undefined,
      { left: 10, top: 10, right: 60, bottom: 40 },
    ],
    [
      'a click gets the tool size at the zoom',
      { x: 100, y: 100 },
      { x: 101, y: 100 },
      { width: 120, height: 90 },
      { left: 70, top: 77.5, right: 130, bottom: 122.5 },
    ],
    ['a click without a click size makes nothing', { x: 100, y: 100 }, { x: 100, y: 100 }, undefined, null],
  ])('%s', (_name, start, end, clickSize, expected) => {
    expect(dragBox(start, end, clickSize, 0.5)).toEqual(expected);
  });
});

describe('an unrotated picture placed on a turned page', () => {
  // A 100 x 40 region of the page shows as 40 wide and 100 tall once the page is turned a quarter.
  const turned = { x: 10, y: 20, width: 40, height: 100 };
  it.each([
    [0, { x: 10, y: 20, width: 100, height: 40 }, { x: 10, y: 20, width: 100, height: 40 }],
    [90, turned, { x: -20, y: 50, width: 100, height: 40, transform: 'rotate(90 30 70)' }],
    [
      180,
      { x: 0, y: 0, width: 100, height: 40 },
      { x: 0, y: 0, width: 100, height: 40, transform: 'rotate(180 50 20)' },
    ],
    [270, turned, { x: -20, y: 50, width: 100, height: 40, transform: 'rotate(270 30 70)' }],
    [-90, turned, { x: -20, y: 50, width: 100, height: 40, transform: 'rotate(270 30 70)' }],
  ])('turned %i degrees', (rotation, box, expected) => {
    expect(uprightPlacement(box, rotation)).toEqual(expected);
  });
});
