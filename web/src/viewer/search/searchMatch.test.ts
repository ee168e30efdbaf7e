// @vitest-environment node
import { describe, expect, it } from 'vitest';

import { findInPage, stepResult } from './searchMatch';

describe('finding a query on a page', () => {
  const runs = [
    { str: 'The Quick brown', hasEOL: true },
    { str: 'fox jumps over the  lazy dog.' },
    { str: 'ﬁnal ﬁgure' },
  ];

  it.each([
    [
      'case-insensitive, every occurrence',
      'the',
      [[{ runIndex: 0, start: 0, end: 3 }], [{ runIndex: 1, start: 15, end: 18 }]],
    ],
    [
      'across a line end',
      'brown fox',
      [
        [
          { runIndex: 0, start: 10, end: 15 },
          { runIndex: 1, start: 0, end: 3 },
        ],
      ],
    ],
    ['collapsed whitespace in the text and the query', 'the   lazy', [[{ runIndex: 1, start: 15, end: 24 }]]],
    ['ligatures folded', 'figure', [[{ runIndex: 2, start: 5, end: 10 }]]],
    ['nothing for blank queries', '   ', []],
    ['nothing when absent', 'cat', []],
  ])('%s', (_name, query, expected) => {
    expect(findInPage(runs, query, 4).map((hit) => hit.spans)).toEqual(expected);
  });

  it('collapses white space of any script, and keeps each hit on the characters it covers', () => {
    const spaced = [{ str: ' alpha\u00a0\u2003beta', hasEOL: true }, { str: '\u3000gamma \u{1d44e}b' }];
    expect(findInPage(spaced, 'beta gamma', 0).map((hit) => hit.spans)).toEqual([
      [
        { runIndex: 0, start: 8, end: 12 },
        { runIndex: 1, start: 1, end: 6 },
      ],
    ]);
    expect(findInPage(spaced, 'alpha beta', 0).map((hit) => hit.spans)).toEqual([
      [{ runIndex: 0, start: 1, end: 12 }],
    ]);
  });

  it('does not count overlapping hits twice and keeps the page index', () => {
    const hits = findInPage([{ str: 'aaaa' }], 'aa', 7);
    expect(hits.map((hit) => [hit.pageIndex, hit.spans[0]!.start])).toEqual([
      [7, 0],
      [7, 2],
    ]);
  });
});

describe('stepping through results', () => {
  it.each([
    [0, 5, 1, 1],
    [0, 5, -1, 5],
    [5, 5, 1, 1],
    [1, 5, -1, 5],
    [3, 0, 1, 0],
  ])('from %i of %i by %i → %i', (active, total, direction, expected) => {
    expect(stepResult(active, total, direction as 1 | -1)).toBe(expected);
  });
});
