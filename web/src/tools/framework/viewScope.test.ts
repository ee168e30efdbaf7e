// @vitest-environment node
import { describe, expect, it } from 'vitest';

import { viewScopedFileIds, type ViewScopeInput } from './viewScope';

describe('the files a tool works on', () => {
  const base: ViewScopeInput = {
    workbench: 'fileEditor',
    activeFileId: 'b',
    selectedFileIds: ['a', 'c'],
    workbenchFileIds: ['a', 'b', 'c'],
  };

  it.each<[string, Partial<ViewScopeInput>, string[]]>([
    ['the file editor takes the selected files, not all of them', {}, ['a', 'c']],
    ['the page editor too', { workbench: 'pageEditor' }, ['a', 'c']],
    ['the viewer takes its active file', { workbench: 'viewer' }, ['b']],
    [
      'the viewer without an active file takes the selected files',
      { workbench: 'viewer', activeFileId: null },
      ['a', 'c'],
    ],
    ['a tool may ignore the viewer', { workbench: 'viewer', ignoreViewerScope: true }, ['a', 'c']],
    ['a selection of files that left is dropped', { selectedFileIds: ['a', 'gone'] }, ['a']],
    ['nothing selected is nothing', { selectedFileIds: [] }, []],
  ])('%s', (_, change, expected) => {
    expect(viewScopedFileIds({ ...base, ...change })).toEqual(expected);
  });
});
