// @vitest-environment node
import { describe, expect, it } from 'vitest';

import { formEntries, pdfFile } from '../shared/formEntries';
import {
  defaultRemoveBlanksParameters,
  removeBlanksOperationConfig,
  validateRemoveBlanksParameters,
  type RemoveBlanksParameters,
} from './operation';

describe('remove blank pages', () => {
  it('sends threshold and white percent, never the include-blanks choice', () => {
    const parameters = { ...defaultRemoveBlanksParameters, includeBlankPages: true };
    expect(formEntries(removeBlanksOperationConfig.buildFormData(parameters, pdfFile('a.pdf')))).toEqual([
      ['threshold', '10'],
      ['whitePercent', '99.9'],
      ['fileInput', 'file:a.pdf'],
    ]);
  });

  it.each<[Partial<RemoveBlanksParameters>, boolean]>([
    [{ threshold: 0 }, true],
    [{ threshold: 255 }, true],
    [{ threshold: -1 }, false],
    [{ threshold: 256 }, false],
    [{ whitePercent: 0 }, false],
    [{ whitePercent: 0.1 }, true],
    [{ whitePercent: 100 }, true],
    [{ whitePercent: 100.1 }, false],
  ])('%j is valid: %s', (change, valid) => {
    expect(validateRemoveBlanksParameters({ ...defaultRemoveBlanksParameters, ...change })).toBe(valid);
  });
});
