// @vitest-environment node
import { describe, expect, it } from 'vitest';

import { addVertex, finishVertices, verticesRect, type Point } from './vertexDraft';

const corners = (list: Array<[number, number]>): Point[] => list.map(([x, y]) => ({ x, y }));

describe('corners placed by clicks', () => {
  it.each([
    ['a first corner is taken', [], [10, 10], [[10, 10]]],
    [
      'a far click adds a corner',
      [[10, 10]],
      [50, 10],
      [
        [10, 10],
        [50, 10],
      ],
    ],
    ['a click on the last corner (a double-click) adds none', [[10, 10]], [12, 11], [[10, 10]]],
  ] as Array<[string, Array<[number, number]>, [number, number], Array<[number, number]>]>)(
    '%s',
    (_, before, [x, y], after) => {
      expect(addVertex(corners(before), { x, y })).toEqual(corners(after));
    },
  );
});

describe('finishing a polygon or polyline', () => {
  const size = { width: 140, height: 100 };
  it.each([
    [
      'a polygon keeps its three clicked corners',
      'polygon',
      [
        [0, 0],
        [100, 0],
      ],
      [50, 80],
      [
        [0, 0],
        [100, 0],
        [50, 80],
      ],
    ],
    [
      'a polygon double-clicked on its second corner gets the click size around it (scale 2)',
      'polygon',
      [
        [0, 0],
        [100, 100],
      ],
      [100, 100],
      [
        [-40, 0],
        [240, 0],
        [240, 200],
        [-40, 200],
      ],
    ],
    [
      'a polyline of two corners is kept',
      'polyline',
      [[0, 0]],
      [60, 30],
      [
        [0, 0],
        [60, 30],
      ],
    ],
    ['a polyline double-clicked in one place makes nothing', 'polyline', [[5, 5]], [6, 5], null],
  ] as Array<
    [
      string,
      'polygon' | 'polyline',
      Array<[number, number]>,
      [number, number],
      Array<[number, number]> | null,
    ]
  >)('%s', (_, kind, before, [x, y], expected) => {
    expect(finishVertices(kind, corners(before), { x, y }, kind === 'polygon' ? size : undefined, 2)).toEqual(
      expected && corners(expected),
    );
  });

  it('bounds the corners with room for the stroke', () => {
    expect(
      verticesRect(
        [
          [10, 50],
          [30, 20],
          [25, 70],
        ],
        2,
      ),
    ).toEqual([8, 18, 32, 72]);
  });
});
