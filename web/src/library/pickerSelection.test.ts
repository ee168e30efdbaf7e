// @vitest-environment node
import { describe, expect, it } from 'vitest';

import { pickerClick, type PickerRules, type PickerSelection } from './pickerSelection';

const entries = ['a.pdf', 'b.png', 'c.pdf', 'd.docx', 'e.pdf'].map((name) => ({ id: name[0]!, name }));
const any: PickerRules = { maxSelectable: null, supportedFormats: [] };
const start: PickerSelection = { selected: [], lastClicked: null };

function clicks(rules: PickerRules, sequence: Array<[string, boolean?]>) {
  let selection: PickerSelection & { refusal?: string } = start;
  for (const [id, shift] of sequence) selection = pickerClick(selection, id, shift ?? false, entries, rules);
  return selection;
}

describe('picker selection', () => {
  it.each<[string, PickerRules, Array<[string, boolean?]>, string[], string | undefined]>([
    ['a click toggles', any, [['a'], ['c'], ['a']], ['c'], undefined],
    ['shift adds the range since the last click', any, [['b'], ['e', true]], ['b', 'c', 'd', 'e'], undefined],
    ['shift works backwards', any, [['d'], ['a', true]], ['d', 'a', 'b', 'c'], undefined],
    [
      'a maximum of one replaces the pick',
      { ...any, maxSelectable: 1 },
      [['a'], ['c'], ['e']],
      ['e'],
      undefined,
    ],
    [
      'picks beyond the maximum are refused',
      { ...any, maxSelectable: 2 },
      [['a'], ['b'], ['c']],
      ['a', 'b'],
      'limit',
    ],
    [
      'a shift range stops at the maximum',
      { ...any, maxSelectable: 3 },
      [['a'], ['e', true]],
      ['a', 'b', 'c'],
      'limit',
    ],
    ['unsupported entries are refused', { ...any, supportedFormats: ['pdf'] }, [['b']], [], 'unsupported'],
    [
      'a shift range skips unsupported entries',
      { ...any, supportedFormats: ['.PDF'] },
      [['a'], ['e', true]],
      ['a', 'c', 'e'],
      'unsupported',
    ],
  ])('%s', (_name, rules, sequence, selected, refusal) => {
    const result = clicks(rules, sequence);
    expect(result.selected).toEqual(selected);
    expect(result.refusal).toBe(refusal);
  });
});
