// @vitest-environment node
import { describe, expect, it } from 'vitest';

import { formEntries, pdfFile } from '../shared/formEntries';
import {
  addPageNumbersOperationConfig,
  defaultAddPageNumbersParameters,
  firstNumberedPage,
  validateAddPageNumbersParameters,
  type AddPageNumbersParameters,
} from './operation';

describe('add page numbers', () => {
  it('sends every field, empty texts included', () => {
    const form = addPageNumbersOperationConfig.buildFormData(
      { ...defaultAddPageNumbersParameters, customText: 'Page {n}', zeroPad: 3 },
      pdfFile('a.pdf'),
    );
    expect(formEntries(form)).toEqual([
      ['customMargin', 'medium'],
      ['position', '8'],
      ['fontSize', '12'],
      ['fontType', 'times'],
      ['startingNumber', '1'],
      ['pagesToNumber', ''],
      ['customText', 'Page {n}'],
      ['zeroPad', '3'],
      ['fileInput', 'file:a.pdf'],
    ]);
  });

  it.each<[Partial<AddPageNumbersParameters>, boolean]>([
    [{}, true],
    [{ fontSize: 0 }, false],
    [{ startingNumber: 0 }, false],
  ])('%j is valid: %s', (change, valid) => {
    expect(validateAddPageNumbersParameters({ ...defaultAddPageNumbersParameters, ...change })).toBe(valid);
  });

  it.each<[string, number]>([
    ['', 1],
    ['3-7', 3],
    ['odd', 1],
    ['0,4', 1],
  ])('the preview of "%s" shows page %d', (pages, page) => {
    expect(firstNumberedPage(pages)).toBe(page);
  });
});
