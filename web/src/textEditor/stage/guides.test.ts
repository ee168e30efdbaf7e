// @vitest-environment node
import { describe, expect, it } from 'vitest';

import { dragGuides, nearestGuide, snapMoveToGuides, type Guide } from './guides';

const guide = (id: string, axis: Guide['axis'], value: number, pageIndex = 0): Guide => ({
  id,
  pageIndex,
  axis,
  value,
});

describe('alignment guides', () => {
  it('offer the nearest guide of the page and axis within the tolerance, the lower id on ties', () => {
    const guides = [
      guide('guide-000002', 'vertical', 110),
      guide('guide-000001', 'vertical', 90),
      guide('guide-000003', 'horizontal', 100),
      guide('guide-000004', 'vertical', 100, 1),
    ];
    expect(nearestGuide(guides, 0, 'vertical', 100, 10)?.id).toBe('guide-000001');
    expect(nearestGuide(guides, 0, 'vertical', 108, 10)?.id).toBe('guide-000002');
    expect(nearestGuide(guides, 0, 'vertical', 100, 5)).toBeNull();
    expect(nearestGuide(guides, 1, 'vertical', 100, 0)?.id).toBe('guide-000004');
  });

  // A 100 × 20 px box at (40, 60) on a page shown at scale 2: guides are in points.
  const box = { left: 40, top: 60, width: 100, height: 20 };
  it.each([
    ['the left edge onto a vertical guide', [guide('g1', 'vertical', 50)], 58, 0, { dx: 60, dy: 0 }],
    ['the right edge onto a vertical guide', [guide('g1', 'vertical', 130)], 121, 0, { dx: 120, dy: 0 }],
    ['the bottom edge onto a horizontal guide', [guide('g1', 'horizontal', 60)], 0, 38, { dx: 0, dy: 40 }],
    [
      'the nearer of two edges onto its guide',
      [guide('g1', 'vertical', 50), guide('g2', 'vertical', 100.5)],
      59,
      0,
      // The left edge at 99 px is 1 px from 100 px; the right edge at 199 px is 2 px from 201 px.
      { dx: 60, dy: 0 },
    ],
    ['nothing beyond four pixels', [guide('g1', 'vertical', 50)], 55, 0, { dx: 55, dy: 0 }],
    ['nothing from another page', [guide('g1', 'vertical', 50, 1)], 58, 0, { dx: 58, dy: 0 }],
    [
      'both axes at once',
      [guide('g1', 'vertical', 50), guide('g2', 'horizontal', 30)],
      58,
      1,
      { dx: 60, dy: 0 },
    ],
  ])('move %s', (_, guides, dx, dy, expected) => {
    const moved = snapMoveToGuides(guides, 0, box, dx, dy, 2);
    expect(moved.dx).toBeCloseTo(expected.dx, 9);
    expect(moved.dy).toBeCloseTo(expected.dy, 9);
  });

  it('are left out of a drag while rulers are hidden or Alt is held', () => {
    const guides = [guide('g1', 'vertical', 50)];
    expect(dragGuides({ showRulers: true, guides }, false)).toBe(guides);
    expect(dragGuides({ showRulers: true, guides }, true)).toEqual([]);
    expect(dragGuides({ showRulers: false, guides }, false)).toEqual([]);
  });
});
