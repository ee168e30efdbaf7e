// @vitest-environment node
import { describe, expect, it } from 'vitest';

import { removeImageOperationConfig } from '../removeImage/operation';
import { formEntries, pdfFile } from '../shared/formEntries';
import { pdfToSinglePageOperationConfig } from './operation';

describe('tools that send only the file', () => {
  it.each([
    ['pdfToSinglePage', pdfToSinglePageOperationConfig, '/api/v1/general/pdf-to-single-page'],
    ['removeImage', removeImageOperationConfig, '/api/v1/general/remove-image-pdf'],
  ] as const)('%s posts fileInput alone', (_name, config, path) => {
    expect(config.endpoint).toBe(path);
    expect(formEntries(config.buildFormData({}, pdfFile('a.pdf')))).toEqual([['fileInput', 'file:a.pdf']]);
  });
});
