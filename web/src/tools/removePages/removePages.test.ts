// @vitest-environment node
import { describe, expect, it } from 'vitest';

import { formEntries, pdfFile } from '../shared/formEntries';
import { removePagesOperationConfig, validateRemovePagesParameters } from './operation';

describe('remove pages', () => {
  it('sends the page text without white space', () => {
    const form = removePagesOperationConfig.buildFormData(
      { pageNumbers: ' 1, 3-5 , 2n+1' },
      pdfFile('a.pdf'),
    );
    expect(formEntries(form)).toEqual([
      ['pageNumbers', '1,3-5,2n+1'],
      ['fileInput', 'file:a.pdf'],
    ]);
  });

  it.each<[string, boolean]>([
    ['', false],
    ['1,3-5,8-', true],
    ['all', true],
    ['0', false],
    ['1,,2', false],
  ])('"%s" is valid: %s', (pageNumbers, valid) => {
    expect(validateRemovePagesParameters({ pageNumbers })).toBe(valid);
  });
});
