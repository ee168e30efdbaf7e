// @vitest-environment node
import { describe, expect, it } from 'vitest';

import { checkRename, duplicateName } from './naming';

describe('duplicate names', () => {
  it.each([
    ['Report.pdf', [], 'Report (copy).pdf'],
    ['Report.pdf', ['Report (copy).pdf'], 'Report (copy 2).pdf'],
    ['Report.pdf', ['Report (copy).pdf', 'Report (copy 2).pdf'], 'Report (copy 3).pdf'],
    ['archive.tar.gz', [], 'archive.tar (copy).gz'],
    ['README', [], 'README (copy)'],
    ['.hidden', [], '.hidden (copy)'],
  ])('%s with %j listed gives %s', (name, listed, expected) => {
    expect(duplicateName(name, listed)).toBe(expected);
  });
});

describe('renaming', () => {
  it.each([
    ['Report.pdf', 'Report', { kind: 'unchanged' }],
    ['Report.pdf', '  Report ', { kind: 'unchanged' }],
    ['Report.pdf', 'Q1/Report', { kind: 'refused', reason: 'illegalCharacters' }],
    ['Report.pdf', 'a|b', { kind: 'refused', reason: 'illegalCharacters' }],
    ['Report.pdf', '   ', { kind: 'refused', reason: 'empty' }],
    ['Report.pdf', 'x'.repeat(201), { kind: 'refused', reason: 'tooLong' }],
    ['Report.pdf', 'Annual', { kind: 'renamed', name: 'Annual.pdf' }],
    ['notes', 'todo', { kind: 'renamed', name: 'todo' }],
  ])('%s edited to %j', (current, edited, expected) => {
    expect(checkRename(current, edited)).toEqual(expected);
  });
});
