// @vitest-environment node
import { describe, expect, it } from 'vitest';

import { alignTexts } from './lcs';
import { planPartialEdit, type PlanSegment } from './partialPlan';

const pieces = (...texts: string[]) => {
  let start = 0;
  return texts.map((text) => {
    const piece = { text, start };
    start += text.length + 1;
    return piece;
  });
};

const describeSegments = (segments: PlanSegment[]) =>
  segments.map((s) =>
    s.kind === 'piece'
      ? `${s.modified ? 'modify' : 'keep'}:${s.piece}:${s.text}`
      : `insert:${JSON.stringify(s.text)}@${s.anchor ?? 'end'}+${s.skipped}`,
  );

describe('partial plan', () => {
  it.each([
    ['AB CD', 'AB XCD', pieces('AB', 'CD'), ['keep', 'keep'], ['keep:0:AB', 'insert:"X"@1+1', 'keep:1:CD']],
    ['AB CD EF', 'AB EF', pieces('AB', 'CD', 'EF'), ['keep', 'deleted', 'keep'], ['keep:0:AB', 'keep:2:EF']],
    ['AB CD', 'AB CxD', pieces('AB', 'CD'), ['keep', 'keep'], ['keep:0:AB', 'modify:1:CxD']],
    ['AB CD', 'AB C', pieces('AB', 'CD'), ['keep', 'mixed'], ['keep:0:AB', 'modify:1:C']],
    [
      'AB CD',
      'AB CD GH',
      pieces('AB', 'CD'),
      ['keep', 'keep'],
      ['keep:0:AB', 'keep:1:CD', 'insert:" GH"@end+0'],
    ],
    ['Hello', 'Hello!', pieces('Hello'), ['keep'], ['keep:0:Hello', 'insert:"!"@end+0']],
  ])('%j → %j', (previous, next, list, fates, segments) => {
    const plan = planPartialEdit(previous, next, list);
    expect(plan?.fates).toEqual(fates.map((f) => (f === 'keep' ? 'kept' : f)));
    expect(describeSegments(plan?.segments ?? [])).toEqual(segments);
  });

  it.each([
    ['a piece that no longer matches the text', 'AB CD', 'AB CDE', [{ text: 'ZZ', start: 0 }]],
    ['a modified piece that gains white space', 'ABCD', 'AB CD', pieces('ABCD')],
    ['a new line', 'AB', 'A\nB', pieces('AB')],
    ['a split surrogate pair', 'a😀b', 'a\ud83db', pieces('a😀b')],
    ['no change at all', 'AB CD', 'AB CD', pieces('AB', 'CD')],
  ])('has no plan for %s', (_name, previous, next, list) => {
    expect(planPartialEdit(previous, next, list)).toBeNull();
  });

  it('keeps every old character in place when text is appended', () => {
    expect(alignTexts('aa', 'aaa')).toEqual([0, 1, -1]);
    expect(alignTexts('abc', 'axc')).toEqual([0, -1, 2]);
  });
});
