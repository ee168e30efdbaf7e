// @vitest-environment node
import { describe, expect, it } from 'vitest';

import { field } from '../testing/fieldFixtures';
import { effectiveFields } from './effectiveFields';
import * as staging from './staging';

function addMany(count: number): staging.StagingState {
  let state = staging.emptyStaging;
  for (let index = 0; index < count; index += 1)
    state = staging.addPendingField(state, { type: 'text' }, []).state;
  return state;
}

describe('staging', () => {
  it('undoes at most the last 50 of 51 operations', () => {
    let state: staging.StagingState | null = addMany(51);
    let undone = 0;
    while (state) {
      const next = staging.undo(state);
      if (next) undone += 1;
      else break;
      state = next;
    }
    expect(undone).toBe(50);
    expect(state.pendingFields.map((f) => f.name)).toEqual(['Text field 1']);
  });

  it('sends a field both changed and deleted only under delete, and a rename under its old name', () => {
    let state = staging.stageModification(staging.emptyStaging, 'gone', { label: 'x' });
    state = staging.toggleFieldDeleted(state, 'gone');
    state = staging.stageModification(state, 'old name', { name: 'new name' });
    state = staging.addPendingField(state, { type: 'combobox', pageIndex: 1, x: 5, y: 6 }, []).state;
    const edits = staging.buildEdits(state);
    expect(edits.delete).toEqual(['gone']);
    expect(edits.modify).toEqual([{ targetName: 'old name', name: 'new name' }]);
    expect(edits.add).toEqual([
      {
        type: 'combobox',
        pageIndex: 1,
        x: 5,
        y: 6,
        width: 150,
        height: 24,
        name: 'Dropdown 1',
        options: ['Option 1', 'Option 2'],
      },
    ]);
    expect(staging.changeCount(state)).toBe(3);
  });

  it('toggles a deletion back and keeps given options', () => {
    let state = staging.toggleFieldDeleted(staging.emptyStaging, 'a');
    state = staging.toggleFieldDeleted(state, 'a');
    expect(state.deletedFieldNames).toEqual([]);
    const radio = staging.addPendingField(state, { type: 'radio', options: ['Yes'] }, []).state;
    expect(radio.pendingFields[0]!.options).toEqual(['Yes']);
  });
});

describe('effective fields', () => {
  it('moves every widget on the first page by the staged rectangle and resizes the first', () => {
    const record = field('group', {
      type: 'radio',
      widgets: [
        { pageIndex: 0, x: 10, y: 20, width: 16, height: 16, cropBoxHeight: 800 },
        { pageIndex: 0, x: 10, y: 40, width: 16, height: 16, cropBoxHeight: 800 },
        { pageIndex: 1, x: 10, y: 40, width: 16, height: 16, cropBoxHeight: 800 },
      ],
    });
    const modified = new Map([
      ['group', { targetName: 'group', pageIndex: 0, x: 30, y: 700, width: 20, height: 20, readOnly: true }],
    ]);
    const [moved] = effectiveFields([record, field('dropped')], modified, ['dropped']);
    expect(moved!.readOnly).toBe(true);
    expect(moved!.widgets.map(({ x, y, width }) => [x, y, width])).toEqual([
      [30, 80, 20],
      [30, 100, 16],
      [10, 40, 16],
    ]);
  });
});
