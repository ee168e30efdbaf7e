// @vitest-environment node
import { describe, expect, it } from 'vitest';

import { changedTrackIds, isDirty } from './pages';
import { editorReducer } from './reducer';
import { layout, pageIdsOf, run, source, synced } from './testSupport';
import type { EditorAction, EditorState } from './types';

const two = () => synced(source('a', 3), source('b', 2));
const ids = (state: EditorState, file: string, ...indices: number[]) => pageIdsOf(state, file, ...indices);

describe('page editor edits', () => {
  const cases: Array<[string, (state: EditorState) => EditorAction[], string[]]> = [
    [
      'rotate right turns and swaps the size',
      (s) => [{ type: 'rotate', pageIds: ids(s, 'a', 0), delta: 90 }],
      ['a.pdf: a1@90 a2 a3', 'b.pdf: b1 b2'],
    ],
    [
      'rotate left is 270',
      (s) => [{ type: 'rotate', pageIds: ids(s, 'a', 1), delta: -90 }],
      ['a.pdf: a1 a2@270 a3', 'b.pdf: b1 b2'],
    ],
    [
      'delete may empty a track',
      (s) => [{ type: 'delete', pageIds: ids(s, 'b', 0, 1) }],
      ['a.pdf: a1 a2 a3', 'b.pdf:'],
    ],
    [
      'move across tracks in display order',
      (s) => [
        {
          type: 'move',
          pageIds: [...ids(s, 'b', 1), ...ids(s, 'a', 0)],
          targetFileId: 'b',
          beforePageId: ids(s, 'b', 0)[0]!,
        },
      ],
      ['a.pdf: a2 a3', 'b.pdf: a1 b2 b1'],
    ],
    [
      'move before a moving page skips to the next one',
      (s) => [
        { type: 'move', pageIds: ids(s, 'a', 0, 1), targetFileId: 'a', beforePageId: ids(s, 'a', 1)[0]! },
      ],
      ['a.pdf: a1 a2 a3', 'b.pdf: b1 b2'],
    ],
    [
      'move to the end of a lane',
      (s) => [{ type: 'move', pageIds: ids(s, 'a', 0), targetFileId: 'b', beforePageId: null }],
      ['a.pdf: a2 a3', 'b.pdf: b1 b2 a1'],
    ],
    [
      'split makes a track right after',
      (s) => [{ type: 'split', fileId: 'a', startPageId: ids(s, 'a', 1)[0]! }],
      ['a.pdf: a1', 'a_split.pdf: a2 a3', 'b.pdf: b1 b2'],
    ],
    [
      'split after selected skips last pages',
      (s) => [{ type: 'splitAfterSelected', pageIds: [...ids(s, 'a', 0, 2), ...ids(s, 'b', 1)] }],
      ['a.pdf: a1', 'a_split.pdf: a2 a3', 'b.pdf: b1 b2'],
    ],
    [
      'insert blank at the start and the end',
      (s) => [
        { type: 'insertBlank', fileId: 'b', beforePageId: ids(s, 'b', 0)[0]! },
        { type: 'insertBlank', fileId: 'b', beforePageId: null },
      ],
      ['a.pdf: a1 a2 a3', 'b.pdf: blank b1 b2 blank'],
    ],
    [
      'insert blank after selected',
      (s) => [{ type: 'insertBlankAfter', pageIds: ids(s, 'a', 0, 2) }],
      ['a.pdf: a1 blank a2 a3 blank', 'b.pdf: b1 b2'],
    ],
    [
      'duplicate after each',
      (s) => [{ type: 'duplicate', pageIds: ids(s, 'a', 1) }],
      ['a.pdf: a1 a2 a2 a3', 'b.pdf: b1 b2'],
    ],
    [
      'shift right swaps neighbours',
      (s) => [{ type: 'shiftPage', pageId: ids(s, 'a', 0)[0]!, by: 1 }],
      ['a.pdf: a2 a1 a3', 'b.pdf: b1 b2'],
    ],
    [
      'reorder tracks',
      () => [{ type: 'reorderTrack', sourceId: 'b', beforeId: 'a' }],
      ['b.pdf: b1 b2', 'a.pdf: a1 a2 a3'],
    ],
    [
      'rename',
      () => [{ type: 'renameTrack', fileId: 'a', name: 'x.pdf' }],
      ['x.pdf: a1 a2 a3', 'b.pdf: b1 b2'],
    ],
  ];
  it.each(cases)('%s', (_name, actions, expected) => {
    const start = two();
    expect(layout(run(start, ...actions(start)))).toEqual(expected);
  });

  const noOps: Array<[string, (state: EditorState) => EditorAction]> = [
    ['rotate nothing', () => ({ type: 'rotate', pageIds: ['nope'], delta: 90 })],
    ['rotate by a full turn', (s) => ({ type: 'rotate', pageIds: ids(s, 'a', 0), delta: 360 })],
    ['delete nothing', () => ({ type: 'delete', pageIds: [] })],
    [
      'move onto itself',
      (s) => ({ type: 'move', pageIds: ids(s, 'a', 1), targetFileId: 'a', beforePageId: ids(s, 'a', 2)[0]! }),
    ],
    [
      'move last page to its own end',
      (s) => ({ type: 'move', pageIds: ids(s, 'a', 2), targetFileId: 'a', beforePageId: null }),
    ],
    [
      'move to an unknown track',
      (s) => ({ type: 'move', pageIds: ids(s, 'a', 0), targetFileId: 'zz', beforePageId: null }),
    ],
    ['split at the first page', (s) => ({ type: 'split', fileId: 'a', startPageId: ids(s, 'a', 0)[0]! })],
    ['split after last pages only', (s) => ({ type: 'splitAfterSelected', pageIds: ids(s, 'a', 2) })],
    ['shift past the edge', (s) => ({ type: 'shiftPage', pageId: ids(s, 'a', 0)[0]!, by: -1 })],
    ['insert into an unknown track', () => ({ type: 'insertBlank', fileId: 'zz', beforePageId: null })],
    ['reorder onto itself', () => ({ type: 'reorderTrack', sourceId: 'a', beforeId: 'a' })],
    ['rename to the same name', () => ({ type: 'renameTrack', fileId: 'a', name: 'a.pdf' })],
    ['undo with no past', () => ({ type: 'undo' })],
    ['redo with no future', () => ({ type: 'redo' })],
    ['revert of an unchanged track', () => ({ type: 'revert', fileIds: ['a'] })],
    ['reset when clean', () => ({ type: 'reset' })],
  ];
  it.each(noOps)('%s keeps the same state object', (_name, action) => {
    const start = two();
    expect(editorReducer(start, action(start))).toBe(start);
  });
});

describe('page editor dirtiness and history', () => {
  it('rotating four times is not dirty, and keeps the size', () => {
    const start = two();
    const page = ids(start, 'a', 0);
    const turned = run(
      start,
      ...Array.from({ length: 4 }, () => ({ type: 'rotate', pageIds: page, delta: 90 }) as const),
    );
    expect(isDirty(turned.present, turned.baseline)).toBe(false);
    expect(turned.present.tracks.a!.pages[0]).toMatchObject({ width: 612, height: 792 });
    const once = run(start, { type: 'rotate', pageIds: page, delta: 90 });
    expect(changedTrackIds(once.present, once.baseline)).toEqual(['a']);
    expect(once.present.tracks.a!.pages[0]).toMatchObject({ width: 792, height: 612 });
  });

  it('101 changes undo 100; undo and redo walk the history', () => {
    let state = two();
    const page = ids(state, 'a', 0);
    for (let i = 0; i < 101; i += 1) state = run(state, { type: 'rotate', pageIds: page, delta: 90 });
    expect(state.past).toHaveLength(100);
    for (let i = 0; i < 100; i += 1) state = run(state, { type: 'undo' });
    expect(state.present.tracks.a!.pages[0]!.rotation).toBe(90);
    expect(run(state, { type: 'undo' })).toBe(state);
    state = run(state, { type: 'redo' }, { type: 'redo' });
    expect(state.present.tracks.a!.pages[0]!.rotation).toBe(270);
    state = run(state, { type: 'delete', pageIds: page });
    expect(state.future).toEqual([]);
  });

  it('track order survives undo and is not itself undone', () => {
    const start = two();
    const state = run(
      start,
      { type: 'delete', pageIds: ids(start, 'a', 0) },
      { type: 'reorderTrack', sourceId: 'b', beforeId: 'a' },
      { type: 'undo' },
    );
    expect(layout(state)).toEqual(['b.pdf: b1 b2', 'a.pdf: a1 a2 a3']);
    expect(state.baseline.order).toEqual(['b', 'a']);
  });

  it('Report.pdf split twice names the second Report_split (2).pdf', () => {
    const start = synced({ ...source('r', 4), name: 'Report.pdf' } as never);
    const [, p2, , p4] = ids(start, 'r', 0, 1, 2, 3);
    const state = run(
      start,
      { type: 'split', fileId: 'r', startPageId: p4! },
      { type: 'split', fileId: 'r', startPageId: p2! },
    );
    expect(layout(state)).toEqual(['Report.pdf: r1', 'Report_split (2).pdf: r2 r3', 'Report_split.pdf: r4']);
    const splits = state.present.order.slice(1).map((id) => state.present.tracks[id]!);
    expect(splits.map((track) => [track.isNew, track.splitFromFileId])).toEqual([
      [true, 'r'],
      [true, 'r'],
    ]);
  });

  it('revert takes the related split tracks back and drops new ones, clearing history', () => {
    const start = two();
    const state = run(
      start,
      { type: 'split', fileId: 'a', startPageId: ids(start, 'a', 1)[0]! },
      { type: 'rotate', pageIds: ids(start, 'b', 0), delta: 90 },
    );
    const splitId = state.present.order[1]!;
    const reverted = run(state, { type: 'revert', fileIds: [splitId] });
    expect(layout(reverted)).toEqual(['a.pdf: a1 a2 a3', 'b.pdf: b1@90 b2']);
    expect([reverted.past, reverted.future]).toEqual([[], []]);
  });

  it('reset brings back the whole baseline', () => {
    const start = two();
    const state = run(start, { type: 'delete', pageIds: ids(start, 'a', 0) }, { type: 'reset' });
    expect(state.present).toBe(start.baseline);
    expect(state.past).toEqual([]);
  });
});

describe('blank page shapes', () => {
  const turned = () => synced(source('a', 2, [90, 0]));
  it.each([
    ['after a turned page takes its size and turn', 1, { width: 792, height: 612, rotation: 90 }],
    ['at the start takes the next page', 0, { width: 792, height: 612, rotation: 90 }],
  ] as const)('%s', (_name, index, expected) => {
    const state = turned();
    const before = index === 0 ? ids(state, 'a', 0)[0]! : ids(state, 'a', 1)[0]!;
    const next = run(state, { type: 'insertBlank', fileId: 'a', beforePageId: before });
    expect(next.present.tracks.a!.pages[index]).toMatchObject({ kind: 'blank', ...expected });
  });

  it.each([
    ['an empty track', synced(source('a', 0))],
    [
      'a zero-sized image page',
      synced({
        status: 'ready',
        fileId: 'a',
        name: 'a.png',
        contentKey: 'k',
        pages: [{ rotation: 0, width: 0, height: 0 }],
      }),
    ],
  ])('is A4 for %s', (_name, state) => {
    const next = run(state, { type: 'insertBlank', fileId: 'a', beforePageId: null });
    expect(next.present.tracks.a!.pages.at(-1)).toMatchObject({ width: 595.28, height: 841.89, rotation: 0 });
  });
});
