// @vitest-environment node
import { describe, expect, it } from 'vitest';

import { nearestGuide, nextGuideId, placeGuide, type Guide } from './guides';
import { MAX_TICKS, rulerScale, snapToMajor, tickLabel } from './rulerTicks';

describe('ruler ticks', () => {
  it.each([
    // Letter width at the editor's default zoom: 2 pt would be 3 px, so 5 pt; 7 of them reach 48 px.
    { length: 612, scale: 1.5, minor: 5, major: 35, decimals: 0, count: 123 },
    { length: 612, scale: 1, minor: 10, major: 50, decimals: 0, count: 62 },
    { length: 612, scale: 4, minor: 2, major: 12, decimals: 0, count: 307 },
    { length: 14_400, scale: 0.25, minor: 50, major: 200, decimals: 0, count: 289 },
    { length: 1, scale: 10_000, minor: 0.001, major: 0.005, decimals: 3, count: 1001 },
    { length: 10, scale: 25, minor: 0.5, major: 2, decimals: 0, count: 21 },
    { length: 10, scale: 50, minor: 0.2, major: 1, decimals: 0, count: 51 },
    { length: 2, scale: 200, minor: 0.05, major: 0.25, decimals: 2, count: 41 },
  ])(
    '$length pt at $scale: minor $minor, major $major',
    ({ length, scale, minor, major, decimals, count }) => {
      const ruler = rulerScale(length, scale);
      expect(ruler).toMatchObject({ minor, major, decimals });
      expect(ruler.ticks).toHaveLength(count);
      expect(ruler.minor * scale).toBeGreaterThanOrEqual(6);
      expect(ruler.major * scale).toBeGreaterThanOrEqual(48);
      // Major ticks fall on multiples of the major step, with no drift over a long ruler.
      const majors = ruler.ticks.filter((tick) => tick.major).map((tick) => tick.value);
      majors.forEach((value, i) => expect(value).toBeCloseTo(i * major, 9));
      expect(tickLabel(ruler.ticks.at(-1)!.value, decimals)).not.toMatch(/e|\d{8,}/);
    },
  );

  it('stops at 4,000 ticks, and labels keep the major step’s decimals', () => {
    expect(rulerScale(1_000_000, 1).ticks).toHaveLength(MAX_TICKS);
    expect(tickLabel(0.01, 3)).toBe('0.010');
    expect(tickLabel(35, 0)).toBe('35');
  });

  it.each([
    { value: 33, snap: true, to: 35 },
    { value: 37.6, snap: true, to: 35 },
    { value: 32, snap: true, to: 32 },
    { value: 33, snap: false, to: 33 },
    { value: 1.2, snap: true, to: 0 },
  ])('a guide at $value pt (snapping $snap) lands at $to', ({ value, snap, to }) => {
    // At 1.5 px per point with major ticks every 35 pt, 4 px is 2.67 pt.
    expect(snapToMajor(value, 35, 1.5, snap)).toBe(to);
  });
});

describe('guides', () => {
  const guide = (id: string, value: number, pageIndex = 0, axis: Guide['axis'] = 'vertical'): Guide => ({
    id,
    pageIndex,
    axis,
    value,
  });

  it('numbers new guides with six digits', () => {
    expect(nextGuideId()).toMatch(/^guide-\d{6}$/);
    expect(nextGuideId()).not.toBe(nextGuideId());
  });

  it('places, moves and removes a guide by its id', () => {
    const a = guide('guide-000001', 10);
    const b = guide('guide-000002', 20);
    const placed = placeGuide([a], b, 20);
    expect(placed).toEqual([a, b]);
    expect(placeGuide(placed, a, 15)).toEqual([b, { ...a, value: 15 }]);
    expect(placeGuide(placed, a, null)).toEqual([b]);
  });

  it.each([
    { at: 14, tolerance: 5, found: 'guide-000003' },
    { at: 15, tolerance: 5, found: 'guide-000002' },
    { at: 30, tolerance: 5, found: null },
    { at: 19.5, tolerance: 0.5, found: 'guide-000002' },
    { at: 10.6, tolerance: 0.5, found: null },
  ])('the guide nearest $at within $tolerance pt is $found', ({ at, tolerance, found }) => {
    const guides = [
      guide('guide-000003', 10),
      guide('guide-000002', 20),
      guide('guide-000001', 14, 1),
      guide('guide-000004', 14, 0, 'horizontal'),
    ];
    // Only the page's vertical guides count; at 15 both lie 5 pt away and the lower id wins.
    expect(nearestGuide(guides, 0, 'vertical', at, tolerance)?.id ?? null).toBe(found);
  });
});
