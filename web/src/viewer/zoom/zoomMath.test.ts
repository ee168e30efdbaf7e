// @vitest-environment node
import { describe, expect, it } from 'vitest';

import {
  automaticZoom,
  fitPageZoom,
  fitWidthZoom,
  preferredZoom,
  sliderPercent,
  stepZoom,
  WheelZoomAccumulator,
} from './zoomMath';

describe('zoom steps', () => {
  it('keeps the engine step inside 0.2 … 5 and the slider inside 20 … 500', () => {
    expect(stepZoom(4.5, 1)).toBe(5);
    expect(stepZoom(0.21, -1)).toBe(0.2);
    expect([sliderPercent(5), sliderPercent(900), sliderPercent(140)]).toEqual([20, 500, 140]);
  });
});

describe('automatic zoom', () => {
  const base = { windowWidth: 1000, windowHeight: 800, pagesPerSpread: 1 as const };

  it.each([
    ['landscape that fits at fit width', { fitWidthZoom: 1.2, aspectRatio: 0.7 }, 1.2],
    // A4 portrait: d = 1000 × 1.414 = 1414; m = 1.2 × (800 ÷ 1414) ÷ 0.7 ≈ 0.97
    ['tall portrait in a short window', { fitWidthZoom: 1.2, aspectRatio: 1.414 }, 0.9699],
    ['no metadata, wide window', { fitWidthZoom: 2, aspectRatio: undefined }, 1.44],
    ['no metadata, narrow window', { fitWidthZoom: 1.1, aspectRatio: undefined }, 1.1],
    ['non-positive ratio', { fitWidthZoom: 2, aspectRatio: 0 }, 1.44],
  ])('%s', (_name, input, expected) => {
    expect(automaticZoom({ ...base, ...input })).toBeCloseTo(expected, 3);
  });

  it('spreads halve the width a page gets', () => {
    const single = automaticZoom({ ...base, fitWidthZoom: 1.2, aspectRatio: 1.414 })!;
    const dual = automaticZoom({ ...base, pagesPerSpread: 2, fitWidthZoom: 1.2, aspectRatio: 1.414 })!;
    expect(dual).toBeCloseTo(Math.min(single * 2, 1.2), 5);
  });

  it('does nothing while the window has no size', () => {
    expect(automaticZoom({ ...base, windowHeight: 0, fitWidthZoom: 1, aspectRatio: 1.4 })).toBeNull();
  });
});

describe('fit zooms and the stored preference', () => {
  it('fits width and page, clamped to the engine limits', () => {
    expect(fitWidthZoom(1224, 612)).toBe(2);
    expect(fitWidthZoom(100000, 10)).toBe(5);
    expect(fitPageZoom({ width: 1000, height: 396 }, { width: 612, height: 792 })).toBe(0.5);
  });

  it.each([
    ['auto', 'automatic'],
    ['fitWidth', 'fit-width'],
    ['fitPage', 'fit-page'],
    ['75', 0.75],
    ['200', 2],
    ['rubbish', 'automatic'],
  ])('%s → %s', (preference, level) => {
    expect(preferredZoom(preference)).toBe(level);
  });
});

describe('Ctrl+wheel accumulation', () => {
  it('nine −1 deltas do nothing, the tenth zooms in once, then the sum restarts', () => {
    const wheel = new WheelZoomAccumulator();
    const steps = Array.from({ length: 10 }, () => wheel.push(-1));
    expect(steps.slice(0, 9).every((step) => step === 0)).toBe(true);
    expect(steps[9]).toBe(1);
    expect(wheel.push(-1)).toBe(0);
  });

  it('a large positive delta zooms out at once; mixed signs cancel', () => {
    const wheel = new WheelZoomAccumulator();
    expect(wheel.push(120)).toBe(-1);
    expect([wheel.push(-6), wheel.push(6), wheel.push(-6)]).toEqual([0, 0, 0]);
  });
});
