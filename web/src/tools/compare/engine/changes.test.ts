// @vitest-environment node
import { describe, expect, it } from 'vitest';

import { countTotals, groupChanges, joinToken, sideTokens } from './changes';
import { removeMarkers } from './markers';
import { diffSlices } from './sliceDiff';
import { summaryFileName, summaryText } from './summary';
import { tokenize } from './tokenize';
import type { TokenMeta } from './types';

const meta = (tokens: string[], paragraphOf: (index: number) => number = () => 1): TokenMeta[] =>
  tokens.map((_, index) => ({ page: 1, paragraph: paragraphOf(index), bbox: null }));

function changesOf(a: string, b: string) {
  const base = tokenize(a);
  const comparison = tokenize(b);
  return groupChanges(diffSlices(base, comparison), meta(base), meta(comparison));
}

describe('groupChanges', () => {
  it.each([
    ['a comma taken out', 'Hello, world', 'Hello world', [{ base: ',', comparison: null }]],
    ['a word and its full stop join', 'the end. Next', 'the Next', [{ base: 'end.', comparison: null }]],
    ['a replaced word', 'the red car', 'the blue car', [{ base: 'red', comparison: 'blue' }]],
    ['closing brackets stick', 'call f now', 'call f(x) now', [{ base: null, comparison: '( x)' }]],
    ['PARAMETERS is a word', 'set PARAMETERS here', 'set here', [{ base: 'PARAMETERS', comparison: null }]],
    ['no changes for the same text', 'same text.', 'same text.', []],
  ])('%s', (_name, a, b, expected) => {
    const got = changesOf(a, b).map((change) => ({
      base: change.base?.text ?? null,
      comparison: change.comparison?.text ?? null,
    }));
    expect(got).toEqual(expected);
  });

  it('numbers changes and closes one where a side moves to another paragraph', () => {
    const base = ['keep', 'one', 'two', 'end'];
    const comparison = ['keep', 'end'];
    const changes = groupChanges(
      diffSlices(base, comparison),
      meta(base, (i) => (i < 2 ? 1 : 2)),
      meta(comparison),
    );
    expect(changes).toEqual([
      { id: 'change-0', base: { text: 'one', page: 1, paragraph: 1 }, comparison: null },
      { id: 'change-1', base: { text: 'two', page: 1, paragraph: 2 }, comparison: null },
    ]);
  });

  it.each([
    ['end', '.', 'end.'],
    ['dog', "'s", "dog's"],
    ['it', "'", "it'"],
    ['a', '}', 'a}'],
    ['a', '(', 'a ('],
    ['', 'x', 'x'],
  ])('joins %j and %j as %j', (text, token, joined) => {
    expect(joinToken(text, token)).toBe(joined);
  });

  it('ignores paragraph markers in a difference', () => {
    const diff = diffSlices(['a', '\uE000PARA', 'b'], ['a', 'c']);
    expect(countTotals(diff)).toEqual({ added: 1, removed: 1, unchanged: 1 });
  });
});

describe('a document against itself', () => {
  it('has no changes, totals 0/0 and no highlight', () => {
    const raw = ['Some', 'text', '\uE000PARA', 'more', '.', '\uE000PARA'];
    const { tokens, metadata } = removeMarkers(raw, meta(raw));
    const diff = diffSlices(tokens, tokens);
    expect(groupChanges(diff, metadata, metadata)).toEqual([]);
    expect(countTotals(diff)).toEqual({ added: 0, removed: 0, unchanged: 4 });
    expect(sideTokens(diff, tokens, metadata, 'base').some((token) => token.hasHighlight)).toBe(false);
  });
});

describe('sideTokens', () => {
  it('flags removed tokens in the original and added ones in the edited document', () => {
    const base = ['a', 'b', 'c'];
    const comparison = ['a', 'x', 'c', 'y'];
    const diff = diffSlices(base, comparison);
    const flags = (side: 'base' | 'comparison', tokens: string[]) =>
      sideTokens(diff, tokens, meta(tokens), side).map((token) => token.hasHighlight);
    expect(flags('base', base)).toEqual([false, true, false]);
    expect(flags('comparison', comparison)).toEqual([false, true, false, true]);
  });
});

describe('summary file', () => {
  it('is named after the processing time and holds pretty-printed totals and changes', () => {
    const processedAt = Date.UTC(2026, 0, 2, 3, 4, 5, 678);
    expect(summaryFileName(processedAt)).toBe('compare-summary-2026-01-02T03-04-05-678Z.json');
    const text = summaryText({
      processedAt,
      base: { name: 'a.pdf', totalWords: 3 },
      comparison: { name: 'b.pdf', totalWords: 2 },
      totals: { added: 0, removed: 1, unchanged: 2, durationMs: 5 },
      changes: [{ id: 'change-0', base: { text: ',', page: 1, paragraph: 1 }, comparison: null }],
      warnings: [],
    });
    expect(text).toContain('\n  "generatedAt": "2026-01-02T03:04:05.678Z"');
    expect(JSON.parse(text)).toEqual({
      generatedAt: '2026-01-02T03:04:05.678Z',
      base: { name: 'a.pdf', totalWords: 3 },
      comparison: { name: 'b.pdf', totalWords: 2 },
      totals: { added: 0, removed: 1, unchanged: 2, durationMs: 5 },
      changes: [{ base: { text: ',', page: 1, paragraph: 1 }, comparison: null }],
      warnings: [],
    });
  });
});
