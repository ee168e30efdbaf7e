// @vitest-environment node
import { describe, expect, it } from 'vitest';

import { formEntries, pdfFile } from '../shared/formEntries';
import { extractImagesOperationConfig } from './operation';

describe('extract images', () => {
  it.each<[string, string]>([
    ['png', 'png'],
    ['jpg', 'jpg'],
    ['gif', 'gif'],
    ['webp', 'png'],
    ['', 'png'],
  ])('format "%s" is sent as "%s"', (format, sent) => {
    expect(formEntries(extractImagesOperationConfig.buildFormData({ format }, pdfFile('a.pdf')))).toEqual([
      ['format', sent],
      ['fileInput', 'file:a.pdf'],
    ]);
  });
});
