// @vitest-environment node
import { describe, expect, it } from 'vitest';

import { hitRects, spanRect } from './textGeometry';

describe('text span rectangles', () => {
  const run = { str: 'abcdefghij', transform: [10, 0, 0, 10, 100, 700], width: 50, height: 10 };

  it('spreads characters evenly over the advance', () => {
    const [x1, y1, x2, y2] = spanRect(run, 2, 4);
    expect([x1, x2]).toEqual([110, 120]);
    expect(y1).toBeCloseTo(698);
    expect(y2).toBeCloseTo(708.5);
  });

  it('counts the characters of a right-to-left run from its right end', () => {
    const [x1, , x2] = spanRect({ ...run, dir: 'rtl' }, 2, 4);
    expect([x1, x2]).toEqual([130, 140]);
  });

  it('follows text turned a quarter turn', () => {
    const turned = { ...run, transform: [0, 10, -10, 0, 100, 700] };
    const [x1, y1, x2, y2] = spanRect(turned, 0, 10);
    expect([y1, y2]).toEqual([700, 750]);
    expect(x1).toBeCloseTo(91.5);
    expect(x2).toBeCloseTo(102);
  });

  it('skips spans of runs that are not there', () => {
    expect(
      hitRects(
        [run],
        [
          { runIndex: 3, start: 0, end: 1 },
          { runIndex: 0, start: 0, end: 10 },
        ],
      ),
    ).toEqual([spanRect(run, 0, 10)]);
  });
});
