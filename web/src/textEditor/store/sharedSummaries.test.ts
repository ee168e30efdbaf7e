// @vitest-environment node
import { describe, expect, it } from 'vitest';

import { sameData } from './sharedSummaries';

describe('equality of snapshot data', () => {
  it.each([
    ['equal records in depth', { a: [1, { b: 'x' }] }, { a: [1, { b: 'x' }] }, true],
    ['a changed nested number', { a: [1, { b: 2 }] }, { a: [1, { b: 3 }] }, false],
    ['a key only one side has', { a: 1 }, { a: 1, b: undefined }, false],
    ['an array against a record with index keys', [1], { 0: 1 }, false],
    ['typed arrays of equal values', new Float32Array([1, 2]), new Float32Array([1, 2]), true],
    ['typed arrays of different lengths', new Float32Array([1]), new Float32Array([1, 2]), false],
    ['NaN against NaN', Number.NaN, Number.NaN, true],
    ['null against a record', null, {}, false],
  ])('%s', (_case, left, right, equal) => {
    expect(sameData(left, right)).toBe(equal);
    expect(sameData(right, left)).toBe(equal);
  });
});
