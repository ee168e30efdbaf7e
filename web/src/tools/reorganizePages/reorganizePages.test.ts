// @vitest-environment node
import { describe, expect, it } from 'vitest';

import { formEntries, pdfFile } from '../shared/formEntries';
import {
  reorganizePagesOperationConfig,
  validateReorganizePagesParameters,
  type ReorganizePagesParameters,
} from './operation';

describe('reorganize pages', () => {
  it.each<[ReorganizePagesParameters, Array<[string, string]>]>([
    [{ customMode: '', pageNumbers: ' 3, 1 ,2 ' }, [['pageNumbers', '3,1,2']]],
    [{ customMode: 'REVERSE_ORDER', pageNumbers: '' }, [['customMode', 'REVERSE_ORDER']]],
    [
      { customMode: 'DUPLICATE', pageNumbers: '1-2' },
      [
        ['customMode', 'DUPLICATE'],
        ['pageNumbers', '1-2'],
      ],
    ],
  ])('%j sends %j', (parameters, fields) => {
    expect(formEntries(reorganizePagesOperationConfig.buildFormData(parameters, pdfFile('a.pdf')))).toEqual([
      ...fields,
      ['fileInput', 'file:a.pdf'],
    ]);
  });

  it.each<[string, string, boolean]>([
    ['', '', false],
    ['', '2,1', true],
    ['DUPLICATE', ' ', false],
    ['REVERSE_ORDER', '', true],
    ['REMOVE_FIRST_AND_LAST', '', true],
  ])('mode "%s" with pages "%s" is valid: %s', (customMode, pageNumbers, valid) => {
    expect(validateReorganizePagesParameters({ customMode, pageNumbers })).toBe(valid);
  });
});
