// @vitest-environment node
import { describe, expect, it } from 'vitest';

import { formEntries, pdfFile } from '../shared/formEntries';
import { createPortfolioOperationConfig } from './operation';

describe('create portfolio request', () => {
  it.each<[string, Array<[string, string]>]>([
    ['', []],
    ['Quarterly', [['coverTitle', 'Quarterly']]],
  ])('cover title "%s"', (coverTitle, fields) => {
    const form = createPortfolioOperationConfig.buildFormData({ coverTitle }, [
      pdfFile('a.pdf'),
      pdfFile('b.pdf'),
    ]);
    expect(formEntries(form)).toEqual([...fields, ['files', 'file:a.pdf'], ['files', 'file:b.pdf']]);
  });

  it('is one request for all files, named portfolio_ when the server names none', () => {
    expect(createPortfolioOperationConfig.toolType).toBe('multiFile');
    expect(createPortfolioOperationConfig.filePrefix).toBe('portfolio_');
  });
});
