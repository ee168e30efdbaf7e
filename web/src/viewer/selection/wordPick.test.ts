// @vitest-environment node
import { describe, expect, it } from 'vitest';

import { isLineClick, lineRunsAround, wordRangeAt } from './wordPick';

describe('word picking', () => {
  it.each([
    ['a word of letters, digits and underscores', 'see file_v2 now', 6, 'file_v2'],
    ['a punctuation mark alone', 'end. Next', 3, '.'],
    ['Cyrillic', 'привет мир', 2, 'привет'],
    ['Arabic', 'مرحبا بالعالم', 8, 'بالعالم'],
    ['Hindi with combining marks', 'नमस्ते दुनिया', 1, 'नमस्ते'],
    ['CJK runs together', '東京都 大阪', 1, '東京都'],
  ])('%s', (_name, text, index, expected) => {
    const range = wordRangeAt(text, index)!;
    expect(Array.from(text).slice(range.start, range.end).join('')).toBe(expected);
  });

  it('a space or a position past the end picks nothing', () => {
    expect(wordRangeAt('two words', 3)).toBeNull();
    expect(wordRangeAt('x', 5)).toBeNull();
  });
});

describe('line picking', () => {
  const doubleClick = { time: 1000, x: 100, y: 100 };

  it.each([
    [{ time: 1500, x: 112, y: 116 }, true],
    [{ time: 1501, x: 100, y: 100 }, false],
    [{ time: 1200, x: 121, y: 100 }, false],
  ])('a click at %o continues the double-click: %s', (click, expected) => {
    expect(isLineClick(doubleClick, click)).toBe(expected);
  });

  it('takes the contiguous runs whose top is within half the hit run height', () => {
    const runs = [
      { top: 0, height: 10 },
      { top: 20, height: 10 },
      { top: 24, height: 10 },
      { top: 20, height: 10 },
      { top: 40, height: 10 },
      { top: 21, height: 10 },
    ];
    expect(lineRunsAround(runs, 2)).toEqual([1, 2, 3]);
    expect(lineRunsAround(runs, 9)).toEqual([]);
  });
});
