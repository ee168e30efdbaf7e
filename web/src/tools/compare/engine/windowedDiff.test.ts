// @vitest-environment node
import { describe, expect, it } from 'vitest';

import { diffSlices } from './sliceDiff';
import { runTextCompare, type TextWorkerReply } from './textCompare';
import {
  EARLY_STOP_DEFAULTS,
  jaccard,
  looksTooDissimilar,
  TooDissimilarError,
  windowedDiff,
} from './windowedDiff';

const words = (count: number, prefix: string) =>
  Array.from({ length: count }, (_, i) => `${prefix}${i % 997}`);
const collect = (a: string[], b: string[], window: number) => [...windowedDiff(a, b, window)];

function compare(a: string[], b: string[], settings: Record<string, unknown> = {}) {
  const replies: TextWorkerReply[] = [];
  runTextCompare(
    { baseTokens: a, comparisonTokens: b, warnings: { tooLargeMessage: 'large' }, settings },
    (reply) => replies.push(reply),
  );
  return replies;
}

describe('windowedDiff', () => {
  it('gives a document against itself only unchanged tokens', () => {
    const text = words(500, 'w');
    const diff = collect(text, text, 64).flatMap((pass) => pass.chunk);
    expect(diff.every((token) => token.type === 'unchanged')).toBe(true);
    expect(diff).toHaveLength(500);
  });

  it.each([
    ['one inserted comma', ['Hello', ',', 'world'], ['Hello', 'world']],
    [
      'edits spread over many windows',
      words(400, 'w'),
      words(400, 'w').map((w, i) => (i % 37 === 0 ? `x${i}` : w)),
    ],
    ['one side empty', [], words(30, 'w')],
    [
      'a long inserted stretch',
      words(100, 'w'),
      [...words(50, 'w'), ...words(120, 'new'), ...words(50, 'w').map((_, i) => `w${i + 50}`)],
    ],
  ])('chunks concatenate to a valid difference: %s', (_name, a, b) => {
    const diff = collect(a, b, 16).flatMap((pass) => pass.chunk);
    expect(diff.filter((t) => t.type !== 'added').map((t) => t.text)).toEqual(a);
    expect(diff.filter((t) => t.type !== 'removed').map((t) => t.text)).toEqual(b);
  });

  it('equals the slice difference when one window holds both documents', () => {
    const a = ['a', 'b', 'c', 'a', 'b'];
    const b = ['b', 'a', 'c', 'b', 'a'];
    expect(collect(a, b, 100).flatMap((pass) => pass.chunk)).toEqual(diffSlices(a, b));
  });

  it('grows the window when a pass finds nothing shared, and carries the uncommitted rest', () => {
    // The first 40 edited tokens share nothing with the original's first window.
    const a = words(200, 'w');
    const b = [...words(40, 'new'), ...a];
    const passes = collect(a, b, 16);
    expect(Math.max(...passes.map((pass) => pass.sliceSizes[1]))).toBeGreaterThan(16);
    const diff = passes.flatMap((pass) => pass.chunk);
    expect(diff.filter((t) => t.type === 'added')).toHaveLength(40);
    expect(diff.filter((t) => t.type === 'unchanged')).toHaveLength(200);
  });

  it('grows the base window after three small commits in a row', () => {
    // Alternating single shared tokens make every commit tiny.
    const a = Array.from({ length: 3000 }, (_, i) => (i % 2 === 0 ? `s${i}` : `a${i}`));
    const b = Array.from({ length: 3000 }, (_, i) => (i % 2 === 0 ? `s${i}` : `b${i}`)).reverse();
    const passes = collect(a, b, 64);
    const sizes = passes.map((pass) => Math.max(...pass.sliceSizes));
    expect(Math.max(...sizes)).toBeGreaterThan(64 * 6);
    expect(Math.max(...sizes)).toBeLessThanOrEqual(8 * 64 * 6);
  });

  it('stops once enough is processed with almost nothing unchanged', () => {
    const a = words(2000, 'a');
    const b = words(2000, 'b');
    const settings = { ...EARLY_STOP_DEFAULTS, processedTokenLimit: 500 };
    expect(() => [...windowedDiff(a, b, 64, settings)]).toThrow(TooDissimilarError);
  });
});

describe('early look', () => {
  it.each([
    [new Set<string>(), new Set<string>(), 1],
    [new Set(['a']), new Set<string>(), 0],
    [new Set(['a', 'b']), new Set(['b', 'c']), 1 / 3],
  ])('jaccard %#', (a, b, expected) => {
    expect(jaccard(a, b)).toBeCloseTo(expected);
  });

  it('stops two unrelated 30,000-word texts before diffing', () => {
    const a = Array.from({ length: 30_000 }, (_, i) => `alpha${i % 3000}`);
    const b = Array.from({ length: 30_000 }, (_, i) => `beta${i % 3000}`);
    expect(looksTooDissimilar(a, b)).toBe(true);
    const replies = compare(a, b);
    expect(replies).toEqual([
      {
        type: 'error',
        code: 'TOO_DISSIMILAR',
        message: 'These documents appear highly dissimilar. Comparison was stopped to save time.',
      },
    ]);
  });

  it('leaves related or short texts alone', () => {
    const a = Array.from({ length: 30_000 }, (_, i) => `w${i % 3000}`);
    expect(looksTooDissimilar(a, a)).toBe(false);
    expect(looksTooDissimilar(['a'], ['b'])).toBe(false);
  });
});

describe('runTextCompare', () => {
  it('fails empty text with its code and the given message', () => {
    const replies: TextWorkerReply[] = [];
    runTextCompare({ baseTokens: [], comparisonTokens: ['a'], warnings: { emptyTextMessage: 'none' } }, (r) =>
      replies.push(r),
    );
    expect(replies).toEqual([{ type: 'error', code: 'EMPTY_TEXT', message: 'none' }]);
    expect(compare(['a'], [])[0]).toMatchObject({
      code: 'EMPTY_TEXT',
      message: 'One or both texts are empty.',
    });
  });

  it('warns about size, streams chunks and ends with the word counts', () => {
    const a = words(50, 'w');
    const replies = compare(a, a, { sizeThreshold: 10, windowSize: 20 });
    expect(replies[0]).toEqual({ type: 'warning', message: 'large' });
    const chunks = replies.filter((r) => r.type === 'chunk');
    expect(chunks.length).toBeGreaterThan(1);
    expect(replies.at(-1)).toMatchObject({
      type: 'success',
      stats: { baseWordCount: 50, comparisonWordCount: 50 },
    });
  });
});
