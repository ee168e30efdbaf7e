// @vitest-environment node
import { describe, expect, it } from 'vitest';

import { groupParagraphs, splitColumns } from './paragraphs';
import { piece } from './testRuns';
import type { TextRun } from './types';

const texts = (runs: TextRun[]) => runs.map((run) => run.text);

describe('paragraph grouping', () => {
  const lineAt = (text: string, y: number, x = 72, options = {}) =>
    piece(text, x, y, { size: 12, ...options });

  it('chains lines with a steady step and breaks on a wide step or an indent', () => {
    const lines = [
      lineAt('one', 700),
      lineAt('two', 686),
      lineAt('three', 671.5),
      lineAt('four', 657.5),
      lineAt('five', 637.5),
      lineAt('six', 623.5, 87),
    ];
    const runs = groupParagraphs(lines);
    expect(texts(runs)).toEqual(['one\ntwo\nthree\nfour', 'five', 'six']);
    const paragraph = runs[0] as TextRun;
    expect(paragraph.paragraphLineHeight).toBeCloseTo(14);
    expect(paragraph.paragraphLineSlots.map((slot) => [slot.startChar, slot.endChar])).toEqual([
      [0, 3],
      [4, 7],
      [8, 13],
      [14, 18],
    ]);
    expect(paragraph.paragraphMemberFs).toEqual([700, 686, 671.5, 657.5]);
    expect(paragraph.paragraphLeafPtrs).toHaveLength(4);
    expect(paragraph.bounds.y).toBeCloseTo(657.5 - 2.4);
  });

  it.each([
    ['another size', { size: 14 }],
    ['another font', { fontId: 'pdf:2:Times' }],
    ['another colour', { fill: 200 }],
  ])('starts a new paragraph for %s', (_name, options) => {
    const runs = groupParagraphs([lineAt('one', 700), piece('two', 72, 686, { size: 12, ...options })]);
    expect(texts(runs)).toEqual(['one', 'two']);
  });

  it('refuses a second line too close or too far', () => {
    expect(texts(groupParagraphs([lineAt('a', 700), lineAt('b', 694)]))).toEqual(['a', 'b']);
    expect(texts(groupParagraphs([lineAt('a', 700), lineAt('b', 670)]))).toEqual(['a', 'b']);
  });

  it('groups two columns that share baselines separately', () => {
    const lines: TextRun[] = [];
    for (let i = 0; i < 3; i += 1) {
      lines.push(lineAt(`left ${i}`, 700 - i * 14, 72, { width: 150 }));
      lines.push(lineAt(`right ${i}`, 700 - i * 14, 252, { width: 150 }));
    }
    expect(splitColumns(lines)).toHaveLength(2);
    expect(texts(groupParagraphs(lines))).toEqual(['left 0\nleft 1\nleft 2', 'right 0\nright 1\nright 2']);
  });

  it('keeps one column when runs merely sit apart without sharing baselines', () => {
    const lines = [lineAt('a', 700), lineAt('b', 686, 300), lineAt('c', 672), lineAt('d', 658)];
    expect(splitColumns(lines)).toHaveLength(1);
  });
});
