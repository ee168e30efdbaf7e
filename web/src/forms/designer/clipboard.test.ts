// @vitest-environment node
import { describe, expect, it } from 'vitest';

import { field } from '../testing/fieldFixtures';
import { copyExistingField, pastedField } from './clipboard';
import * as staging from './staging';

describe('copy and paste', () => {
  it('pastes the same copy twice as two fields at one place, each with a fresh default name', () => {
    const copy = copyExistingField(
      field('Signed here', {
        type: 'checkbox',
        widgets: [{ pageIndex: 1, x: 100, y: 200, width: 16, height: 16, cropBoxHeight: 800 }],
      }),
    )!;
    expect(copy).toMatchObject({ pageIndex: 1, x: 100, y: 584 });
    let state = staging.emptyStaging;
    for (let paste = 0; paste < 2; paste += 1)
      state = staging.addPendingField(state, pastedField(copy, { width: 600, height: 800 }), [
        'Signed here',
      ]).state;
    expect(state.pendingFields.map(({ name, x, y, pageIndex }) => ({ name, x, y, pageIndex }))).toEqual([
      { name: 'Checkbox 1', x: 112, y: 572, pageIndex: 1 },
      { name: 'Checkbox 2', x: 112, y: 572, pageIndex: 1 },
    ]);
  });

  it.each([
    { case: 'near the right and bottom edges', at: { x: 590, y: 5 }, expected: { x: 584, y: 0 } },
    { case: 'inside the page', at: { x: 10, y: 100 }, expected: { x: 22, y: 88 } },
  ])('keeps a pasted field inside its page box: $case', ({ at, expected }) => {
    const pasted = pastedField(
      { type: 'checkbox', pageIndex: 0, width: 16, height: 16, ...at },
      { width: 600, height: 800 },
    );
    expect({ x: pasted.x, y: pasted.y }).toEqual(expected);
  });
});
