import { describe, expect, it } from 'vitest';

import { formEntries, pdfFile } from '../shared/formEntries';
import { defaultMergeParameters, mergeOperationConfig } from './operation';

describe('merge request', () => {
  it('sends every file in order, the fields and the ids that name them (the name where there is no id)', () => {
    const withId = Object.assign(pdfFile('b.pdf'), { fileId: 'id-b' });
    const form = mergeOperationConfig.buildFormData(
      { ...defaultMergeParameters, generateTableOfContents: true },
      [pdfFile('a.pdf'), withId],
    );
    expect(formEntries(form)).toEqual([
      ['fileInput', 'file:a.pdf'],
      ['fileInput', 'file:b.pdf'],
      ['sortType', 'orderProvided'],
      ['removeCertSign', 'false'],
      ['generateToc', 'true'],
      ['clientFileIds', '["a.pdf","id-b"]'],
    ]);
  });

  it('is one request for all files, named merged_ when the server names none', () => {
    expect(mergeOperationConfig.toolType).toBe('multiFile');
    expect(mergeOperationConfig.endpoint).toBe('/api/v1/general/merge-pdfs');
    expect(mergeOperationConfig.filePrefix).toBe('merged_');
  });
});
