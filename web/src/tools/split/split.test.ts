// @vitest-environment node
import { describe, expect, it } from 'vitest';

import { formEntries, pdfFile } from '../shared/formEntries';
import {
  defaultSplitParameters,
  splitEndpointKey,
  splitOperationConfig,
  validateSplitParameters,
  type SplitParameters,
} from './operation';

const file = pdfFile('a.pdf');
const withMethod = (change: Partial<SplitParameters>): SplitParameters => ({
  ...defaultSplitParameters,
  ...change,
});
const endpointOf = (parameters: SplitParameters) =>
  (splitOperationConfig.endpoint as (p: SplitParameters) => string)(parameters);

describe('split requests', () => {
  it.each<[string, Partial<SplitParameters>, string, Array<[string, string]>]>([
    ['no method yet', {}, '/api/v1/general/split-pages', [['pageNumbers', '']]],
    ['byPages', { method: 'byPages', pages: '1,5' }, '/api/v1/general/split-pages', [['pageNumbers', '1,5']]],
    [
      'byChapters',
      { method: 'byChapters', includeMetadata: true },
      '/api/v1/general/split-pdf-by-chapters',
      [
        ['bookmarkLevel', '1'],
        ['includeMetadata', 'true'],
        ['allowDuplicates', 'false'],
      ],
    ],
    [
      'bySections, not custom: custom pages stay out',
      { method: 'bySections', customPages: '3' },
      '/api/v1/general/split-pdf-by-sections',
      [
        ['horizontalDivisions', '2'],
        ['verticalDivisions', '2'],
        ['merge', 'false'],
        ['splitMode', 'SPLIT_ALL'],
      ],
    ],
    [
      'bySections, custom',
      { method: 'bySections', splitMode: 'CUSTOM', customPages: '3,7' },
      '/api/v1/general/split-pdf-by-sections',
      [
        ['horizontalDivisions', '2'],
        ['verticalDivisions', '2'],
        ['merge', 'false'],
        ['splitMode', 'CUSTOM'],
        ['pageNumbers', '3,7'],
      ],
    ],
    [
      'bySize',
      { method: 'bySize', splitValue: '10MB' },
      '/api/v1/general/split-by-size-or-count',
      [
        ['splitType', '0'],
        ['splitValue', '10MB'],
      ],
    ],
    [
      'byPageCount',
      { method: 'byPageCount', splitValue: '5' },
      '/api/v1/general/split-by-size-or-count',
      [
        ['splitType', '1'],
        ['splitValue', '5'],
      ],
    ],
    [
      'byDocCount',
      { method: 'byDocCount', splitValue: '3' },
      '/api/v1/general/split-by-size-or-count',
      [
        ['splitType', '2'],
        ['splitValue', '3'],
      ],
    ],
    ['byPageDivider', { method: 'byPageDivider' }, '/api/v1/misc/auto-split-pdf', [['duplexMode', 'false']]],
    [
      'byPoster',
      { method: 'byPoster', rightToLeft: true },
      '/api/v1/general/split-for-poster-print',
      [
        ['pageSize', 'A4'],
        ['xFactor', '2'],
        ['yFactor', '2'],
        ['rightToLeft', 'true'],
      ],
    ],
  ])('%s', (_name, change, path, fields) => {
    const parameters = withMethod(change);
    expect(endpointOf(parameters)).toBe(path);
    expect(formEntries(splitOperationConfig.buildFormData(parameters, file))).toEqual([
      ...fields,
      ['fileInput', 'file:a.pdf'],
    ]);
  });

  it('fails an unknown method by name', () => {
    const parameters = withMethod({ method: 'byMagic' as SplitParameters['method'] });
    expect(() => endpointOf(parameters)).toThrow('Unknown split method: byMagic');
    expect(() => splitOperationConfig.buildFormData(parameters, file)).toThrow(
      'Unknown split method: byMagic',
    );
  });

  it('checks the endpoint of the chosen method, split-pages while none is chosen', () => {
    expect(splitEndpointKey(defaultSplitParameters)).toBe('split-pages');
    expect(splitEndpointKey(withMethod({ method: 'byPoster' }))).toBe('split-for-poster-print');
    expect(splitEndpointKey(withMethod({ method: 'byDocCount' }))).toBe('split-by-size-or-count');
  });
});

describe('split validity', () => {
  it.each<[Partial<SplitParameters>, boolean]>([
    [{}, false],
    [{ method: 'byPages', pages: ' ' }, false],
    [{ method: 'byPages', pages: '2' }, true],
    [{ method: 'byChapters', bookmarkLevel: '' }, false],
    [{ method: 'bySections' }, true],
    [{ method: 'bySections', verticalDivisions: '' }, false],
    [{ method: 'bySections', splitMode: 'CUSTOM' }, false],
    [{ method: 'bySections', splitMode: 'CUSTOM', customPages: '2' }, true],
    [{ method: 'byPageCount' }, false],
    [{ method: 'byPageCount', splitValue: '5' }, true],
    [{ method: 'byPageDivider' }, true],
    [{ method: 'byPoster', xFactor: '' }, false],
    [{ method: 'byPoster' }, true],
  ])('%j is valid: %s', (change, valid) => {
    expect(validateSplitParameters(withMethod(change))).toBe(valid);
  });
});
