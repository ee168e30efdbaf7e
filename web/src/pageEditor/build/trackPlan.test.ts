// @vitest-environment node
import { describe, expect, it } from 'vitest';

import type { EditorPage } from '../state/types';
import { planTrack } from './trackPlan';

const src = (file: string, n: number, rotation = 0): EditorPage => ({
  kind: 'source',
  id: `${file}${n}`,
  sourceFileId: file,
  sourcePageNumber: n,
  rotation,
  width: 612,
  height: 792,
});
const blank = (width: number, height: number, rotation = 0): EditorPage => ({
  kind: 'blank',
  id: 'b',
  rotation,
  width,
  height,
});

describe('track build plan', () => {
  it('imports each source once in first-use order, repeats kept, then blanks, then orders', () => {
    const plan = planTrack([src('b', 2), blank(612, 792), src('a', 1, 90), src('b', 2), src('b', 1, 270)]);
    expect(plan.imports).toEqual([
      { fileId: 'b', pageNumbers: [2, 2, 1] },
      { fileId: 'a', pageNumbers: [1] },
    ]);
    // Assembled: b2 b2 b1 a1 blank -> wanted: b2 blank a1 b2 b1.
    expect(plan.order).toEqual([0, 4, 3, 1, 2]);
    expect(plan.quarterTurns).toEqual([0, 0, 1, 0, 3]);
  });

  it.each([
    ['unturned', blank(300, 500), { width: 300, height: 500 }],
    ['turned a quarter: made upright, then turned', blank(500, 300, 90), { width: 300, height: 500 }],
    ['half turned', blank(300, 500, 180), { width: 300, height: 500 }],
    ['zero-sized', blank(0, 0), { width: 595.276, height: 841.89 }],
  ])('blank pages %s', (_name, page, size) => {
    expect(planTrack([page]).blanks).toEqual([size]);
  });
});
