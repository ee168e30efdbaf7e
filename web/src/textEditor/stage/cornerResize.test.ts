// @vitest-environment node
import { describe, expect, it } from 'vitest';

import { resizedBox } from './cornerResize';

const BOX = { left: 100, top: 50, width: 200, height: 100 };

describe('corner resize', () => {
  it.each([
    { corner: 'se', dx: 40, dy: 10, keep: false, box: { left: 100, top: 50, width: 240, height: 110 } },
    { corner: 'nw', dx: -20, dy: -30, keep: false, box: { left: 80, top: 20, width: 220, height: 130 } },
    { corner: 'se', dx: 40, dy: 10, keep: true, box: { left: 100, top: 50, width: 240, height: 120 } },
    { corner: 'ne', dx: 0, dy: -50, keep: true, box: { left: 100, top: 0, width: 300, height: 150 } },
    { corner: 'sw', dx: 500, dy: 0, keep: false, box: { left: 299, top: 50, width: 1, height: 100 } },
  ] as const)('$corner by ($dx, $dy), aspect kept $keep', ({ corner, dx, dy, keep, box }) => {
    const resized = resizedBox(BOX, corner, dx, dy, keep);
    expect(resized).toEqual(box);
    if (keep) expect(resized.width / resized.height).toBeCloseTo(BOX.width / BOX.height, 9);
  });
});
