// @vitest-environment node
import { describe, expect, it } from 'vitest';

import { lowerMedian, upperMedian, upperMedianInPlace } from './geometry';

/** The element at `k` of the values sorted the way typed arrays sort (NaN last, -0 before 0). */
const sortedAt = (values: number[], k: number) => Float64Array.from(values).sort()[k] ?? 0;

let seed = 11;
const random = () => {
  seed = (seed * 1103515245 + 12345) % 2147483648;
  return seed / 2147483648;
};

describe('medians picked without sorting', () => {
  it.each([
    ['empty', []],
    ['one value', [3]],
    ['two values', [2, 1]],
    ['all equal', Array.from({ length: 9 }, () => 0.5)],
    ['mostly equal', [1, 1, 1, 1, 2, 1, 1, 0, 1, 1]],
    ['ascending', Array.from({ length: 40 }, (_, i) => i)],
    ['descending', Array.from({ length: 41 }, (_, i) => -i)],
    ['signed zeros', [0, -0, 0, -0, -0]],
    ['with NaN', [Number.NaN, 3, Number.NaN, 1, Number.NaN]],
    ['random with repeats', Array.from({ length: 501 }, () => Math.round(random() * 20) / 4 - 2)],
    ['random', Array.from({ length: 1000 }, () => random() * 100 - 50)],
  ])('%s', (_, values) => {
    const lower = sortedAt(values, Math.floor((values.length - 1) / 2));
    const upper = sortedAt(values, Math.floor(values.length / 2));
    expect(Object.is(lowerMedian(values), lower)).toBe(true);
    expect(Object.is(upperMedian(values), upper)).toBe(true);
    expect(Object.is(upperMedianInPlace(Float64Array.from(values)), upper)).toBe(true);
  });
});
