// @vitest-environment node
import { describe, expect, it } from 'vitest';

import { radioLayout } from './radioLayout';
import { readSkippedEdits } from './skippedEdits';

const base64 = (text: string) => Buffer.from(text, 'utf8').toString('base64');

describe('radio option layout', () => {
  it.each([
    {
      case: 'three options in 60 points',
      rect: { width: 100, height: 60 },
      options: ['a', 'b', 'c'],
      size: undefined,
      gap: undefined,
      expected: { size: 15, gap: 22.5 - 15, tops: [0, 22.5, 45] },
    },
    {
      case: 'given size and gap',
      rect: { width: 100, height: 60 },
      options: ['a', 'b'],
      size: 12,
      gap: 4,
      expected: { size: 12, gap: 4, tops: [0, 16] },
    },
    {
      case: 'gap only',
      rect: { width: 100, height: 50 },
      options: ['a', 'b'],
      size: undefined,
      gap: 10,
      expected: { size: 20, gap: 10, tops: [0, 30] },
    },
    {
      case: 'one option',
      rect: { width: 100, height: 40 },
      options: ['only'],
      size: undefined,
      gap: undefined,
      expected: { size: 30, gap: 0, tops: [0] },
    },
    {
      case: 'blank options count as one',
      rect: { width: 100, height: 40 },
      options: [' ', ''],
      size: undefined,
      gap: undefined,
      expected: { size: 30, gap: 0, tops: [0] },
    },
    {
      case: 'size capped by the width',
      rect: { width: 10, height: 60 },
      options: ['a'],
      size: 40,
      gap: undefined,
      expected: { size: 10, gap: 0, tops: [0] },
    },
  ])('$case', ({ rect, options, size, gap, expected }) => {
    expect(radioLayout(rect, options, size, gap)).toEqual(expected);
  });
});

describe('skipped-edit headers', () => {
  const list = [
    { operation: 'modify', target: 'Name', reason: 'Field is locked' },
    { operation: 'add', reason: 'Bad page' },
  ];
  it.each([
    {
      case: 'list and total',
      header: base64(JSON.stringify(list)),
      total: '5',
      expected: { edits: list, total: 5 },
    },
    {
      case: 'unicode reasons',
      header: base64(JSON.stringify([{ operation: 'delete', reason: 'Verrouillé' }])),
      total: '1',
      expected: { edits: [{ operation: 'delete', reason: 'Verrouillé' }], total: 1 },
    },
    { case: 'bad Base64', header: '%%%not base64', total: '2', expected: { edits: [], total: 2 } },
    {
      case: 'not a list',
      header: base64('{"operation":"add"}'),
      total: null,
      expected: { edits: [], total: 0 },
    },
    { case: 'total not a number', header: null, total: 'many', expected: { edits: [], total: 0 } },
    { case: 'both absent', header: null, total: null, expected: { edits: [], total: 0 } },
  ])('$case', ({ header, total, expected }) => {
    expect(readSkippedEdits(header, total)).toEqual(expected);
  });
});
