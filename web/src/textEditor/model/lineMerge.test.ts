// @vitest-environment node
import { describe, expect, it } from 'vitest';

import { mergeLines } from './lineMerge';
import { piece } from './testRuns';

describe('line merge', () => {
  it.each([
    // left text and width, gap to the right piece, merges?
    ['word', 20, 11, true],
    ['word', 20, 13, false],
    ['•', 5, 13, true],
    ['• ', 5, 19, true],
    ['•', 5, 21, false],
    ['•', 12, 13, false], // a bullet wider than its size is not a bullet
    ['word', 20, -2, true],
    ['word', 20, -3, false],
  ])('left piece %j (width %i) and a piece %i pt on: merged=%s', (text, width, gap, merges) => {
    const first = piece(text, 100, 500, { width });
    const second = piece('next', 100 + width + gap, 500);
    expect(mergeLines([first, second])).toHaveLength(merges ? 1 : 2);
  });

  it.each([
    // left, right, gap in pt at 10 pt, expected text
    ['Hello', 'world', 3, 'Hello world'],
    ['Hello ', 'world', 3, 'Hello world'],
    ['Hello', ' world', 3, 'Hello world'],
    ['Hello', 'world', 1, 'Helloworld'],
    ['Hello', 'world', 10, 'Hello  world'],
  ])('%j + %j with a %i pt gap read %j', (left, right, gap, expected) => {
    const first = piece(left, 100, 500, { width: 25 });
    const second = piece(right, 125 + gap, 500, { width: 25 });
    const [line] = mergeLines([second, first]);
    expect(line?.text).toBe(expected);
    expect(line?.mergedFromTexts).toEqual([left, right]);
    expect(line?.mergedFromCharStarts).toEqual([0, expected.length - right.length]);
    expect(line?.mergedFromPtrs).toEqual([first.pdfiumObjPtr, second.pdfiumObjPtr]);
    expect(line?.bounds.x).toBe(100);
    expect(line?.bounds.width).toBeCloseTo(50 + gap);
  });

  it('takes the typical space from the line: wide gaps count as several spaces', () => {
    const words = ['a', 'b', 'c', 'd'].map((text, i) => piece(text, 100 + i * 8, 500, { width: 5 }));
    const far = piece('e', 100 + 3 * 8 + 5 + 12, 500, { width: 5 });
    // typical space 3 pt = 0.3 em; 12 pt is ratio 4 → 4 spaces
    expect(mergeLines([...words, far])[0]?.text).toBe('a b c d    e');
  });

  it('keeps a vertical word drawn one glyph per object as separate runs', () => {
    const glyphs = ['V', 'E', 'R', 'T'].map((text, i) =>
      piece(text, 100 + i * 0.2, 500 - i * 2, { width: 6 }),
    );
    expect(mergeLines(glyphs)).toHaveLength(4);
  });

  it('never merges runs of different containers, and records a lone piece as its own', () => {
    const lines = mergeLines([
      piece('Hello', 100, 500, { width: 25 }),
      piece('world', 128, 500, { width: 25, container: 7 }),
    ]);
    expect(lines.map((line) => line.text)).toEqual(['Hello', 'world']);
    expect(lines[0]?.mergedFromTexts).toEqual(['Hello']);
    expect(lines[0]?.mergedFromCharStarts).toEqual([0]);
  });

  it('orders lines top first and pieces left to right', () => {
    const lines = mergeLines([piece('low', 100, 400), piece('B', 110, 500), piece('A', 100, 500.5)]);
    expect(lines.map((line) => line.text)).toEqual(['A B', 'low']);
  });
});
