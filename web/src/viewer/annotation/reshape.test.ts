// @vitest-environment node
import { describe, expect, it } from 'vitest';

import type { PdfRect } from '../pages/textGeometry';
import type { PendingAnnotation } from './annotationHistory';
import { dragRect, MIN_SIDE, reshapePending } from './reshape';

const PAGE: PdfRect = [0, 0, 600, 800];
const RECT: PdfRect = [100, 100, 200, 150];

describe('dragging the selection frame', () => {
  it.each<[string, Parameters<typeof dragRect>[1], number, number, PdfRect]>([
    ['moves the whole box', 'move', 30, -20, [130, 80, 230, 130]],
    ['keeps a move on the page', 'move', -500, 1000, [0, 750, 100, 800]],
    ['grows from the top-right corner', 'ne', 20, 10, [100, 100, 220, 160]],
    ['grows from the bottom-left corner', 'sw', -20, -10, [80, 90, 200, 150]],
    [
      'never lets a corner pass the opposite one',
      'se',
      -500,
      500,
      [100, 150 - MIN_SIDE, 100 + MIN_SIDE, 150],
    ],
    ['keeps a resize on the page', 'nw', -400, 900, [0, 100, 200, 800]],
  ])('%s', (_, grip, dx, dy, expected) => {
    expect(dragRect(RECT, grip, dx, dy, PAGE)).toEqual(expected);
  });
});

describe('a new annotation carried into new bounds', () => {
  const base: PendingAnnotation = {
    id: 'a',
    pageIndex: 0,
    subtype: 15,
    tool: 'ink',
    rect: RECT,
    color: '#000000',
    opacity: 1,
    strokeWidth: 2,
  };

  it('moves markup pieces, strokes, corner points and line ends with the box and scales them on resize', () => {
    const patch = reshapePending(
      {
        ...base,
        quads: [[100, 100, 200, 120]],
        strokes: [
          [
            [100, 100],
            [150, 125],
          ],
        ],
        line: [100, 150, 200, 100],
        vertices: [
          [100, 100],
          [200, 150],
          [150, 125],
        ],
      },
      [300, 300, 500, 400],
    );
    expect(patch).toEqual({
      rect: [300, 300, 500, 400],
      quads: [[300, 300, 500, 340]],
      strokes: [
        [
          [300, 300],
          [400, 350],
        ],
      ],
      line: [300, 400, 500, 300],
      vertices: [
        [300, 300],
        [500, 400],
        [400, 350],
      ],
    });
  });

  it('leaves out what the annotation does not have', () => {
    expect(reshapePending(base, [110, 100, 210, 150])).toEqual({ rect: [110, 100, 210, 150] });
  });
});
