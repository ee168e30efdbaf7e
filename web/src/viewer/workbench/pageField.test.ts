// @vitest-environment node
import { describe, expect, it } from 'vitest';

import { pageFieldWidth, parsePageInput } from './pageField';

describe('page field', () => {
  it.each([
    ['3', 3],
    [' 12 ', 12],
    ['0', null],
    ['13', null],
    ['x', null],
    ['2.5', null],
    ['', null],
    ['-1', null],
  ])('"%s" of 12 → %s', (text, expected) => {
    expect(parsePageInput(text, 12)).toBe(expected);
  });

  it.each([
    [5, 48],
    [99, 48],
    [500, 56],
    [12345, 72],
  ])('width for %i pages is %i px', (total, width) => {
    expect(pageFieldWidth(total)).toBe(width);
  });
});
