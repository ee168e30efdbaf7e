// @vitest-environment node
import { describe, expect, it } from 'vitest';

import { chooseFileToOpen, fileKey, isPdfFile } from './chooseFile';

describe('which file the editor opens', () => {
  it.each([
    ['two selected files open the first', null, ['b', 'a'], 'c', ['a', 'b', 'c'], 'b'],
    ['the requested file when it is selected', 'a', ['b', 'a'], null, ['a', 'b'], 'a'],
    ['a requested file no longer selected gives way', 'x', ['b'], null, ['b'], 'b'],
    ['the active file with nothing selected', null, [], 'c', ['a', 'c'], 'c'],
    ['the only file', null, [], null, ['a'], 'a'],
    ['nothing among several unselected files', null, [], null, ['a', 'b'], null],
  ])('%s', (_, requestedId, selectedIds, activeId, allIds, expected) => {
    expect(chooseFileToOpen({ requestedId, selectedIds, activeId, allIds })).toBe(expected);
  });

  it('keys files by id, then quick key, then name, size and time', () => {
    expect(fileKey({ id: 'f1', quickKey: 'q' })).toBe('f1');
    expect(fileKey({ quickKey: 'q', name: 'n' })).toBe('q');
    expect(fileKey({ name: 'a.pdf', size: 10, lastModified: 5 })).toBe('a.pdf|10|5');
  });

  it.each([
    [{ type: 'application/pdf', name: 'x' }, true],
    [{ type: '', name: 'REPORT.PDF' }, true],
    [{ type: 'image/png', name: 'photo.png' }, false],
  ])('%o is a PDF: %s', (file, expected) => {
    expect(isPdfFile(file)).toBe(expected);
  });
});
