// @vitest-environment node
import { describe, expect, it } from 'vitest';

import { formEntries, pdfFile } from '../shared/formEntries';
import {
  defaultPageLayoutParameters,
  layoutCells,
  layoutProblems,
  pageLayoutOperationConfig,
  validatePageLayoutParameters,
  type PageLayoutParameters,
} from './operation';

const layout = (change: Partial<PageLayoutParameters>): PageLayoutParameters => ({
  ...defaultPageLayoutParameters,
  ...change,
});

describe('page layout', () => {
  it('sends every field with its default', () => {
    expect(
      formEntries(pageLayoutOperationConfig.buildFormData(defaultPageLayoutParameters, pdfFile('a.pdf'))),
    ).toEqual([
      ['mode', 'DEFAULT'],
      ['pagesPerSheet', '4'],
      ['rows', '1'],
      ['cols', '1'],
      ['orientation', 'PORTRAIT'],
      ['arrangement', 'BY_COLUMNS'],
      ['readingDirection', 'LTR'],
      ['innerMargin', '0'],
      ['topMargin', '0'],
      ['bottomMargin', '0'],
      ['leftMargin', '0'],
      ['rightMargin', '0'],
      ['addBorder', 'false'],
      ['borderWidth', '1'],
      ['fileInput', 'file:a.pdf'],
    ]);
  });

  it.each<[string, Partial<PageLayoutParameters>, boolean]>([
    ['defaults', {}, true],
    [
      '16 per sheet with 300 + 300 side margins',
      { pagesPerSheet: 16, leftMargin: 300, rightMargin: 300 },
      false,
    ],
    [
      'the same margins on a landscape sheet',
      { pagesPerSheet: 16, leftMargin: 300, rightMargin: 300, orientation: 'LANDSCAPE' },
      true,
    ],
    ['top + bottom filling the sheet', { topMargin: 421, bottomMargin: 421 }, false],
    ['custom 0 rows', { mode: 'CUSTOM', rows: 0, cols: 2 }, false],
    ['custom 3 × 2', { mode: 'CUSTOM', rows: 3, cols: 2 }, true],
    ['inner margin swallowing the cells', { pagesPerSheet: 16, innerMargin: 75 }, false],
  ])('%s', (_name, change, valid) => {
    expect(validatePageLayoutParameters(layout(change))).toBe(valid);
  });

  it('names which margins do not fit', () => {
    expect(layoutProblems(layout({ leftMargin: 300, rightMargin: 300 }))).toEqual({
      grid: false,
      topBottom: false,
      leftRight: true,
      inner: true,
    });
  });

  it.each<[string, Partial<PageLayoutParameters>, Array<[number, number]>]>([
    [
      '4 by rows',
      { arrangement: 'BY_ROWS' },
      [
        [0, 0],
        [0, 1],
        [1, 0],
        [1, 1],
      ],
    ],
    [
      '4 by columns',
      { arrangement: 'BY_COLUMNS' },
      [
        [0, 0],
        [1, 0],
        [0, 1],
        [1, 1],
      ],
    ],
    [
      '4 by rows, right to left',
      { arrangement: 'BY_ROWS', readingDirection: 'RTL' },
      [
        [0, 1],
        [0, 0],
        [1, 1],
        [1, 0],
      ],
    ],
    [
      'custom 2 rows × 3 columns by columns',
      { mode: 'CUSTOM', rows: 2, cols: 3 },
      [
        [0, 0],
        [1, 0],
        [0, 1],
        [1, 1],
        [0, 2],
        [1, 2],
      ],
    ],
  ])('%s puts slot g at (row, column)', (_name, change, expected) => {
    expect(layoutCells(layout(change)).map((cell) => [cell.row, cell.column])).toEqual(expected);
  });
});
