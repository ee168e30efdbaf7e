// @vitest-environment node
import { describe, expect, it } from 'vitest';

import { DisplayTransform, intersectBoxes, normaliseBox } from './displayTransform';

describe('display transform', () => {
  const L = 30;
  const B = 40;
  const W = 200;
  const H = 300;
  const box = { left: L, bottom: B, right: L + W, top: B + H };

  it.each([
    // rotate, user point, display point
    [0, [L, B], [0, 0]],
    [0, [L + W, B + H], [W, H]],
    [1, [L, B], [0, W]],
    [1, [L, B + H], [H, W]],
    [1, [L + W, B], [0, 0]],
    [2, [L, B], [W, H]],
    [2, [L + W, B + H], [0, 0]],
    [3, [L, B], [H, 0]],
    [3, [L, B + H], [0, 0]],
  ])('rotation %i maps %j to %j and back', (rotate, [ux, uy], [dx, dy]) => {
    const transform = DisplayTransform.forBox(box, rotate);
    const mapped = transform.apply(ux as number, uy as number);
    expect(mapped.x).toBeCloseTo(dx as number);
    expect(mapped.y).toBeCloseTo(dy as number);
    const back = transform.invert(mapped.x, mapped.y);
    expect(back.x).toBeCloseTo(ux as number);
    expect(back.y).toBeCloseTo(uy as number);
  });

  it('swaps the display size for quarter turns and stores no negative zero', () => {
    const turned = DisplayTransform.forBox({ left: 0, bottom: 0, right: 100, top: 50 }, 5);
    expect(turned.rotate).toBe(1);
    expect([turned.displayWidth, turned.displayHeight]).toEqual([50, 100]);
    for (const value of Object.values(turned.toData())) expect(Object.is(value, -0)).toBe(false);
    expect(DisplayTransform.fromData(turned.toData()).apply(10, 10)).toEqual(turned.apply(10, 10));
    expect(DisplayTransform.identity(612, 792).isIdentity).toBe(true);
  });

  it('leaves points alone under a singular map', () => {
    const singular = new DisplayTransform({ ...DisplayTransform.identity(1, 1).toData(), a: 0, d: 0 });
    expect(singular.invert(3, 4)).toEqual({ x: 3, y: 4 });
  });

  it.each([
    [[10, 10, 0, 0], { left: 0, bottom: 0, right: 10, top: 10 }],
    [[0, 0, 0, 10], null],
    [[0, 0, Number.NaN, 10], null],
  ])('normalises box %j', (values, expected) => {
    const [l, b, r, t] = values as [number, number, number, number];
    expect(normaliseBox(l, b, r, t)).toEqual(expected);
  });

  it('intersects crop and media boxes, refusing disjoint ones', () => {
    const media = { left: 0, bottom: 0, right: 100, top: 100 };
    expect(intersectBoxes(media, { left: 50, bottom: 50, right: 150, top: 150 })).toEqual({
      left: 50,
      bottom: 50,
      right: 100,
      top: 100,
    });
    expect(intersectBoxes(media, { left: 200, bottom: 200, right: 300, top: 300 })).toBeNull();
  });
});
