// @vitest-environment node
import { describe, expect, it } from 'vitest';

import { formEntries, pdfFile } from '../shared/formEntries';
import { defaultMergeParameters, mergeOperationConfig } from './operation';
import { naturalCompare, sortedWorkbenchOrder, type MergeSortKey } from './sortFiles';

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

describe('merge sorting', () => {
  it.each<[string[], string[]]>([
    [
      ['b10.pdf', 'b2.pdf', 'a.pdf'],
      ['a.pdf', 'b2.pdf', 'b10.pdf'],
    ],
    [
      ['b10', 'b2', 'a'],
      ['a', 'b2', 'b10'],
    ],
    [
      ['file2b', 'file2', 'file10'],
      ['file2', 'file2b', 'file10'],
    ],
    [
      ['x007', 'x7a', 'x6'],
      ['x6', 'x007', 'x7a'],
    ],
  ])('natural order of %j is %j', (names, expected) => {
    expect([...names].sort(naturalCompare)).toEqual(expected);
  });

  const records = [
    { id: 'b10', name: 'b10.pdf', lastModified: 1 },
    { id: 'b2', name: 'b2.pdf', lastModified: 3 },
    { id: 'a', name: 'a.pdf', lastModified: 2 },
  ];

  it.each<[MergeSortKey, boolean, string[]]>([
    ['name', true, ['a', 'b2', 'b10', 'loose']],
    ['name', false, ['b10', 'b2', 'a', 'loose']],
    ['dateModified', true, ['b10', 'a', 'b2', 'loose']],
    ['dateModified', false, ['b2', 'a', 'b10', 'loose']],
  ])('by %s ascending %s', (key, ascending, expected) => {
    expect(sortedWorkbenchOrder(['b10', 'loose', 'b2', 'a'], records, key, ascending)).toEqual(expected);
  });
});
