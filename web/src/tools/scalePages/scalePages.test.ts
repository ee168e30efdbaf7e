// @vitest-environment node
import { describe, expect, it } from 'vitest';

import { formEntries, pdfFile } from '../shared/formEntries';
import {
  defaultScalePagesParameters,
  readScaleFactor,
  scalePagesOperationConfig,
  validateScalePagesParameters,
} from './operation';

describe('scale pages', () => {
  it('sends factor, size and orientation', () => {
    const parameters = { scaleFactor: 1.5, pageSize: 'A4', orientation: 'LANDSCAPE' as const };
    expect(formEntries(scalePagesOperationConfig.buildFormData(parameters, pdfFile('a.pdf')))).toEqual([
      ['scaleFactor', '1.5'],
      ['pageSize', 'A4'],
      ['orientation', 'LANDSCAPE'],
      ['fileInput', 'file:a.pdf'],
    ]);
  });

  it.each<[number, boolean]>([
    [1, true],
    [0.1, true],
    [0, false],
    [-1, false],
    [Number.NaN, false],
  ])('factor %d is valid: %s', (scaleFactor, valid) => {
    expect(validateScalePagesParameters({ ...defaultScalePagesParameters, scaleFactor })).toBe(valid);
  });

  it.each<[string, number]>([
    ['2.345', 2.35],
    ['abc', 1],
    ['', 1],
  ])('typed "%s" reads as %d', (typed, factor) => {
    expect(readScaleFactor(typed)).toBe(factor);
  });
});
