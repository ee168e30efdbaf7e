// @vitest-environment node
import { describe, expect, it } from 'vitest';

import { fileReducer, initialFileState } from './reducer';
import type { FileContextState, TarnwellFileStub } from './types';

function stateOf(
  ids: string[],
  {
    selected = [],
    pinned = [],
    extra = {},
  }: { selected?: string[]; pinned?: string[]; extra?: Record<string, Partial<TarnwellFileStub>> } = {},
): FileContextState {
  const base = initialFileState();
  const byId = Object.fromEntries(ids.map((id) => [id, { id, ...extra[id] }]));
  return {
    ...base,
    files: { ids, byId },
    pinnedFiles: new Set(pinned),
    ui: { ...base.ui, selectedFileIds: selected },
  };
}

const out = (id: string, fields: Partial<TarnwellFileStub> = {}): TarnwellFileStub => ({ id, ...fields });

describe('CONSUME_FILES', () => {
  it.each([
    {
      name: 'two into one, not silent: output first and selected',
      state: stateOf(['x', 'a', 'b'], { selected: ['a'] }),
      inputs: ['a', 'b'],
      silent: false,
      ids: ['o', 'x'],
      selected: ['o'],
    },
    {
      name: 'two into one, silent: output where the first input was, selected as an input was',
      state: stateOf(['x', 'a', 'y', 'b'], { selected: ['b'] }),
      inputs: ['a', 'b'],
      silent: true,
      ids: ['x', 'o', 'y'],
      selected: ['o'],
    },
    {
      name: 'silent without a selected input: not selected',
      state: stateOf(['a', 'x'], { selected: ['x'] }),
      inputs: ['a'],
      silent: true,
      ids: ['o', 'x'],
      selected: ['x'],
    },
    {
      name: 'a pinned input stays and the outputs are added',
      state: stateOf(['a', 'b'], { pinned: ['a'] }),
      inputs: ['a', 'b'],
      silent: false,
      ids: ['o', 'a'],
      selected: ['o'],
    },
    {
      name: 'silent with only a pinned input shown: outputs right after it, selected as it was (ruling)',
      state: stateOf(['x', 'p', 'y'], { pinned: ['p'], selected: ['p'] }),
      inputs: ['p'],
      silent: true,
      ids: ['x', 'p', 'o', 'y'],
      selected: ['p', 'o'],
    },
    {
      name: 'silent with no input shown: nothing changes',
      state: stateOf(['x']),
      inputs: ['gone'],
      silent: true,
      ids: ['x'],
      selected: [],
    },
    {
      name: 'an output already present is not added twice',
      state: stateOf(['o', 'a']),
      inputs: ['a'],
      silent: false,
      ids: ['o'],
      selected: [],
    },
  ])('$name', ({ state, inputs, silent, ids, selected }) => {
    const next = fileReducer(state, {
      type: 'CONSUME_FILES',
      inputFileIds: inputs,
      outputTarnwellFileStubs: [out('o')],
      silent,
    });
    expect(next.files.ids).toEqual(ids);
    expect(next.ui.selectedFileIds).toEqual(selected);
    expect(Object.keys(next.files.byId).sort()).toEqual([...ids].sort());
  });

  it('marks outputs derived, unions the sources and takes the classification donor', () => {
    const state = stateOf(['a', 'b', 'c'], {
      extra: {
        a: { sourceFileIds: ['s1'], classificationLabels: [] },
        b: { sourceFileIds: ['s1', 's2'], classificationLabels: ['invoice'], classificationConfidence: 0.8 },
      },
    });
    const next = fileReducer(state, {
      type: 'CONSUME_FILES',
      inputFileIds: ['a', 'b'],
      outputTarnwellFileStubs: [
        out('o'),
        out('p', { classificationLabels: ['own'] }),
        out('q', { classificationConfidence: 0.3 }),
      ],
      silent: false,
    });
    expect(next.files.byId.o).toMatchObject({
      derivedFromTool: true,
      sourceFileIds: ['a', 's1', 'b', 's2'],
      classificationLabels: ['invoice'],
      classificationConfidence: 0.8,
    });
    expect(next.files.byId.p?.classificationLabels).toEqual(['own']);
    expect(next.files.byId.q).toMatchObject({
      classificationLabels: ['invoice'],
      classificationConfidence: 0.3,
    });
  });
});

describe('other actions', () => {
  it('undo brings the inputs back first and selected, without the unpinned outputs', () => {
    const state = stateOf(['o', 'x', 'k'], { pinned: ['k'], selected: ['x'] });
    const next = fileReducer(state, {
      type: 'UNDO_CONSUME_FILES',
      inputTarnwellFileStubs: [out('a'), out('b')],
      outputFileIds: ['o', 'k'],
    });
    expect(next.files.ids).toEqual(['a', 'b', 'x', 'k']);
    expect(next.ui.selectedFileIds).toEqual(['x', 'a', 'b']);
  });

  it('reorders to existing ids and keeps the selection in the new order', () => {
    const next = fileReducer(stateOf(['a', 'b', 'c'], { selected: ['a', 'c'] }), {
      type: 'REORDER_FILES',
      orderedFileIds: ['c', 'zz', 'b'],
    });
    expect(next.files.ids).toEqual(['c', 'b']);
    expect(next.ui.selectedFileIds).toEqual(['c']);
  });

  it('answers the same state when a removal changes nothing, and adds only new ids', () => {
    const state = stateOf(['a']);
    expect(fileReducer(state, { type: 'REMOVE_FILES', fileIds: ['zz'] })).toBe(state);
    const added = fileReducer(state, { type: 'ADD_FILES', tarnwellFileStubs: [out('a'), out('b')] });
    expect(added.files.ids).toEqual(['a', 'b']);
    const marked = fileReducer(added, { type: 'MARK_FILE_ERROR', fileId: 'a' });
    expect(marked.ui.errorFileIds).toEqual(['a']);
    expect(fileReducer(marked, { type: 'CLEAR_FILE_ERROR', fileId: 'b' })).toBe(marked);
    expect(fileReducer(marked, { type: 'CLEAR_FILE_ERROR', fileId: 'a' }).ui.errorFileIds).toEqual([]);
  });
});
