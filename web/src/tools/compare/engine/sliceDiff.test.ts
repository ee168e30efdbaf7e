// @vitest-environment node
import { describe, expect, it } from 'vitest';

import { diffSlices, type DiffToken } from './sliceDiff';

/** The plain table walk the slice difference must match token for token. */
function tableWalk(a: readonly string[], b: readonly string[]): DiffToken[] {
  const table = Array.from({ length: a.length + 1 }, () => new Array<number>(b.length + 1).fill(0));
  for (let i = 1; i <= a.length; i += 1)
    for (let j = 1; j <= b.length; j += 1)
      table[i]![j] =
        a[i - 1] === b[j - 1] ? table[i - 1]![j - 1]! + 1 : Math.max(table[i - 1]![j]!, table[i]![j - 1]!);
  const out: DiffToken[] = [];
  let i = a.length;
  let j = b.length;
  while (i > 0 || j > 0) {
    if (i > 0 && j > 0 && a[i - 1] === b[j - 1]) {
      out.push({ type: 'unchanged', text: a[i - 1]! });
      i -= 1;
      j -= 1;
    } else if (j > 0 && (i === 0 || table[i]![j - 1]! === table[i]![j]!)) {
      out.push({ type: 'added', text: b[j - 1]! });
      j -= 1;
    } else {
      out.push({ type: 'removed', text: a[i - 1]! });
      i -= 1;
    }
  }
  return out.reverse();
}

/** A small seeded generator, so a failing pair can be replayed. */
function seeded(seed: number) {
  let state = seed >>> 0;
  return () => {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

function randomSlice(random: () => number, vocabulary: number, maxLength: number): string[] {
  const length = Math.floor(random() * (maxLength + 1));
  return Array.from({ length }, () => `w${Math.floor(random() * vocabulary)}`);
}

describe('diffSlices', () => {
  it('equals the table walk on thousands of seeded pairs with few words (many ties)', () => {
    const random = seeded(20261213);
    for (let pair = 0; pair < 4000; pair += 1) {
      const vocabulary = 1 + (pair % 5);
      // Lengths past 32 and 64 cross word boundaries of the bit rows and several row blocks.
      const maxLength = pair % 10 === 0 ? 140 : 40;
      const a = randomSlice(random, vocabulary, maxLength);
      const b = randomSlice(random, vocabulary, maxLength);
      const got = diffSlices(a, b);
      const want = tableWalk(a, b);
      if (JSON.stringify(got) !== JSON.stringify(want))
        expect({ pair, a, b, got }).toEqual({ pair, a, b, got: want });
    }
  });

  it.each([
    [[], []],
    [[], ['a', 'b']],
    [['a', 'b'], []],
    [['a'], ['a']],
    [
      ['x', 'y'],
      ['p', 'q', 'r'],
    ],
    [['a', 'b', 'a'], ['a']],
  ])('handles empty, one-sided and unshared slices: %j / %j', (a, b) => {
    expect(diffSlices(a, b)).toEqual(tableWalk(a, b));
  });

  it('puts removed tokens before added ones within a changed stretch', () => {
    expect(
      diffSlices(['the', 'red', 'car'], ['the', 'blue', 'car']).map((t) => `${t.type}:${t.text}`),
    ).toEqual(['unchanged:the', 'removed:red', 'added:blue', 'unchanged:car']);
  });

  it('diffs two long slices that share words without building the table', () => {
    const random = seeded(7);
    const a = randomSlice(random, 300, 0).concat(
      Array.from({ length: 20_000 }, () => `w${Math.floor(random() * 300)}`),
    );
    const b = a.map((word, index) => (index % 97 === 0 ? `edit${index}` : word));
    const diff = diffSlices(a, b);
    expect(diff.filter((t) => t.type !== 'added').map((t) => t.text)).toEqual(a);
    expect(diff.filter((t) => t.type !== 'removed').map((t) => t.text)).toEqual(b);
    expect(diff.filter((t) => t.type === 'added')).toHaveLength(Math.ceil(20_000 / 97));
  });
});
