// @vitest-environment node
import { describe, expect, it } from 'vitest';

import {
  changedShareText,
  clampPageField,
  looksHighlyDifferent,
  mapScroll,
  mergeBoxes,
  zoomAfterPinch,
  zoomAfterWheel,
} from './view';

describe('mergeBoxes', () => {
  it('joins overlapping and touching boxes, keeps apart ones', () => {
    const merged = mergeBoxes([
      { left: 0.1, top: 0.1, width: 0.1, height: 0.05 },
      { left: 0.203, top: 0.1, width: 0.1, height: 0.05 },
      { left: 0.7, top: 0.7, width: 0.1, height: 0.05 },
      { left: 0.25, top: 0.12, width: 0.2, height: 0.05 },
    ]);
    expect(merged).toHaveLength(2);
    const joined = merged.find((box) => box.left < 0.5)!;
    expect(joined.left).toBeCloseTo(0.1);
    expect(joined.left + joined.width).toBeCloseTo(0.45);
    expect(joined.top + joined.height).toBeCloseTo(0.17);
  });

  it('merges a chain whose ends meet only through a later box', () => {
    const merged = mergeBoxes([
      { left: 0, top: 0, width: 0.1, height: 0.1 },
      { left: 0.5, top: 0, width: 0.1, height: 0.1 },
      { left: 0.05, top: 0, width: 0.5, height: 0.1 },
    ]);
    expect(merged).toEqual([{ left: 0, top: 0, width: 0.6, height: 0.1 }]);
  });
});

describe('view rules', () => {
  it.each([
    [0, '0%'],
    [Number.NaN, '0%'],
    [-1, '0%'],
    [0.00005, '<0.01%'],
    [0.0001, '0.01%'],
    [0.12345, '12.35%'],
  ])('changed share %s reads %s', (ratio, text) => {
    expect(changedShareText(ratio)).toBe(text);
  });

  it.each([
    ['', 5, 3, { text: '', page: null }],
    ['0', 5, 3, { text: '1', page: 1 }],
    ['4x', 5, 3, { text: '3', page: 3 }],
    ['2', 5, 3, { text: '2', page: 2 }],
    ['-7', 10, 10, { text: '7', page: 7 }],
  ])('page field %j with %i/%i pages', (input, a, b, expected) => {
    expect(clampPageField(input, a, b)).toEqual(expected);
  });

  it('maps a scroll position to the same share of the same page in the other pane', () => {
    const from = { tops: [0, 100, 200], heights: [100, 100, 100] };
    const to = { tops: [0, 300, 600], heights: [300, 300, 300] };
    expect(mapScroll(150, from, to)).toBe(450);
    expect(mapScroll(0, from, to)).toBe(0);
    expect(mapScroll(320, from, to)).toBe(920);
  });

  it('watches for highly different streams only after 15,000 tokens', () => {
    expect(looksHighlyDifferent(14_000, 0)).toBe(false);
    expect(looksHighlyDifferent(12_000, 3_000)).toBe(true);
    expect(looksHighlyDifferent(11_000, 4_000)).toBe(false);
  });

  it('zooms by 0.1 per 180 wheel units, not below 0.5', () => {
    expect(zoomAfterWheel(1, -180)).toBeCloseTo(1.1);
    expect(zoomAfterWheel(0.6, 900)).toBe(0.5);
  });

  it.each([
    ['fingers twice as far apart', 1, 100, 200, 1.6],
    ['from a zoom of 2, spread by half', 2, 100, 150, 2.6],
    ['fingers closing to half', 1, 200, 100, 0.7],
    ['closing far, held at 0.5', 0.8, 300, 10, 0.5],
    ['no spread at the start', 1.3, 0, 120, 1.3],
  ])('pinches with the change damped to 60 %%: %s', (_what, start, from, to, expected) => {
    expect(zoomAfterPinch(start, from, to)).toBeCloseTo(expected);
  });
});
