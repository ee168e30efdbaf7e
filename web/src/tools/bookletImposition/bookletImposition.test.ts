// @vitest-environment node
import { describe, expect, it } from 'vitest';

import { formEntries, pdfFile } from '../shared/formEntries';
import {
  bookletImpositionOperationConfig,
  defaultBookletImpositionParameters,
  readGutterSize,
  validateBookletImpositionParameters,
} from './operation';

describe('booklet imposition', () => {
  it('sends the eight fields', () => {
    const form = bookletImpositionOperationConfig.buildFormData(
      defaultBookletImpositionParameters,
      pdfFile('a.pdf'),
    );
    expect(formEntries(form)).toEqual([
      ['pagesPerSheet', '2'],
      ['addBorder', 'false'],
      ['spineLocation', 'LEFT'],
      ['addGutter', 'false'],
      ['gutterSize', '12'],
      ['doubleSided', 'true'],
      ['duplexPass', 'BOTH'],
      ['flipOnShortEdge', 'false'],
      ['fileInput', 'file:a.pdf'],
    ]);
  });

  it('needs two pages per sheet and reads a bad gutter as 12', () => {
    expect(
      validateBookletImpositionParameters({ ...defaultBookletImpositionParameters, pagesPerSheet: 4 }),
    ).toBe(false);
    expect(readGutterSize('x')).toBe(12);
    expect(readGutterSize('18')).toBe(18);
  });
});
