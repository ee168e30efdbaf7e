// @vitest-environment node
import { describe, expect, it, vi } from 'vitest';

import { fileReducer, initialFileState, type FileAction } from '../../files/model/reducer';
import { createNewStub } from '../../files/model/stubs';
import { toTarnwellFile } from '../../files/model/tarnwellFile';
import type { TarnwellFile } from '../../files/model/types';
import { readBlobText } from '../../lib/readBlob';
import { trackSignature } from '../state/pages';
import { layout, pageIdsOf, run, source, synced } from '../state/testSupport';
import type { EditorState, Track } from '../state/types';
import { TrackBuildError } from './buildTrack';
import {
  createSaveGate,
  orderAfterSave,
  parentFileIdOf,
  saveTracks,
  type SaveEnvironment,
} from './saveTracks';

/** A file model on the real reducer, with a build that writes each track's signature as its bytes. */
function fakeModel(ids: string[], options: { pinned?: string[]; missingBytes?: string[] } = {}) {
  let state = initialFileState();
  const files = new Map<string, TarnwellFile>();
  const dispatch = (action: FileAction) => (state = fileReducer(state, action));
  for (const id of ids) {
    const file = toTarnwellFile(new File(['%PDF'], `${id}.pdf`, { type: 'application/pdf' }), id);
    if (!options.missingBytes?.includes(id)) files.set(id, file);
    dispatch({ type: 'ADD_FILES', tarnwellFileStubs: [createNewStub(file, id)] });
  }
  for (const id of options.pinned ?? []) dispatch({ type: 'PIN_FILE', fileId: id });
  const built: string[] = [];
  const closed: string[] = [];
  const env: SaveEnvironment = {
    stubOf: (id) => state.files.byId[id],
    fileOf: (id) => files.get(id),
    workbenchIds: () => state.files.ids,
    build: async (track: Track) => {
      built.push(track.name);
      return new TextEncoder().encode(trackSignature(track));
    },
    pageMetadata: async () => ({ pages: [] }),
    consumeFiles: async (inputIds, outputs, stubs, { silent }) => {
      for (const file of outputs) files.set(file.fileId, file);
      dispatch({ type: 'CONSUME_FILES', inputFileIds: inputIds, outputTarnwellFileStubs: stubs, silent });
      return stubs.map((stub) => stub.id);
    },
    addFiles: async (added) => {
      const out = added.map((file) => toTarnwellFile(file));
      for (const file of out) files.set(file.fileId, file);
      dispatch({ type: 'ADD_FILES', tarnwellFileStubs: out.map((file) => createNewStub(file, file.fileId)) });
      return out;
    },
    closeFiles: async (closing) => {
      closed.push(...closing);
      dispatch({ type: 'REMOVE_FILES', fileIds: closing });
    },
    reorderFiles: (order) => dispatch({ type: 'REORDER_FILES', orderedFileIds: order }),
  };
  const nameOf = (id: string) => state.files.byId[id]?.name;
  return { env, built, closed, files, state: () => state, nameOf };
}

function edited(): EditorState {
  const start = synced(source('a', 3), source('b', 1), source('c', 1));
  return run(
    start,
    { type: 'rotate', pageIds: pageIdsOf(start, 'a', 0), delta: 90 },
    { type: 'split', fileId: 'a', startPageId: pageIdsOf(start, 'a', 2)[0]! },
    { type: 'split', fileId: 'a', startPageId: pageIdsOf(start, 'a', 1)[0]! },
    { type: 'delete', pageIds: pageIdsOf(start, 'b', 0) },
  );
}

describe('saving page edits', () => {
  it('versions changed files, closes emptied ones and places split files after their source', async () => {
    const state = edited();
    expect(layout(state)).toEqual([
      'a.pdf: a1@90',
      'a_split (2).pdf: a2',
      'a_split.pdf: a3',
      'b.pdf:',
      'c.pdf: c1',
    ]);
    const model = fakeModel(['a', 'b', 'c']);
    const outcome = await saveTracks(state, model.env);
    if (!outcome.ok) throw outcome.error;
    const ids = model.state().files.ids;
    expect(ids.map(model.nameOf)).toEqual(['a.pdf', 'a_split (2).pdf', 'a_split.pdf', 'c.pdf']);
    const version = model.state().files.byId[ids[0]!]!;
    expect([version.parentFileId, version.versionNumber, version.toolHistory?.map((e) => e.toolId)]).toEqual([
      'a',
      2,
      ['multiTool'],
    ]);
    expect(model.closed).toEqual(['b']);
    expect(model.built).toEqual(['a.pdf', 'a_split (2).pdf', 'a_split.pdf']);
    expect(outcome.dropTrackIds).toEqual(state.present.order.slice(1, 3));
    expect(outcome.order).toEqual(ids);
    expect(await readBlobText(model.files.get(ids[0]!)!)).toBe('a:1:90');
  });

  it('shows the new version of a pinned file beside it', async () => {
    const start = synced(source('a', 2), source('b', 1));
    const state = run(start, { type: 'delete', pageIds: pageIdsOf(start, 'a', 1) });
    const model = fakeModel(['a', 'b'], { pinned: ['a'] });
    const outcome = await saveTracks(state, model.env);
    expect(outcome.ok).toBe(true);
    const ids = model.state().files.ids;
    expect(ids).toHaveLength(3);
    expect([ids[0], model.state().files.byId[ids[1]!]!.parentFileId, ids[2]]).toEqual(['a', 'a', 'b']);
  });

  it.each([
    ['a file whose bytes cannot be read', ['a'], undefined],
    ['only the tracks asked for, one without bytes', ['a'], ['a']],
  ])('fails for %s without touching the files', async (_name, missingBytes, onlyIds) => {
    const model = fakeModel(['a', 'b', 'c'], { missingBytes });
    const before = model.state();
    const outcome = await saveTracks(edited(), model.env, onlyIds);
    expect(outcome.ok).toBe(false);
    expect(!outcome.ok && outcome.error).toBeInstanceOf(TrackBuildError);
    expect(model.state()).toBe(before);
  });

  it('fails when the engine fails, after building nothing into the workbench', async () => {
    const model = fakeModel(['a', 'b', 'c']);
    model.env.build = vi.fn().mockRejectedValue(new TrackBuildError('Page 7 is no longer in its file'));
    const before = model.state();
    const outcome = await saveTracks(edited(), model.env);
    expect(!outcome.ok && String(outcome.error)).toMatch(/Page 7/);
    expect(model.state()).toBe(before);
  });

  it('saves only the tracks asked for', async () => {
    const model = fakeModel(['a', 'b', 'c']);
    const outcome = await saveTracks(edited(), model.env, ['b']);
    expect(outcome.ok && outcome.dropTrackIds).toEqual([]);
    expect([model.built, model.closed]).toEqual([[], ['b']]);
  });
});

describe('save helpers', () => {
  it.each([
    ['an existing track: its own file', { fileId: 'a', isNew: false, pages: [] }, 'a'],
    [
      'a split track: its first source page',
      {
        fileId: 's',
        isNew: true,
        splitFromFileId: 'a',
        pages: [
          { kind: 'blank', id: 'x', rotation: 0, width: 1, height: 1 },
          {
            kind: 'source',
            id: 'y',
            sourceFileId: 'b',
            sourcePageNumber: 1,
            rotation: 0,
            width: 1,
            height: 1,
          },
        ],
      },
      'b',
    ],
    [
      'a split track of blanks: the file it was split from',
      { fileId: 's', isNew: true, splitFromFileId: 'a', pages: [] },
      'a',
    ],
  ] as const)('parent of %s', (_name, track, parent) => {
    expect(parentFileIdOf({ name: 'n', ...track } as unknown as Track)).toBe(parent);
  });

  it.each([
    [
      'after the new version, in track order',
      ['a2', 'x', 'y', 'c'],
      [
        { fileId: 'x', after: 'a2' },
        { fileId: 'y', after: 'a2' },
      ],
      ['a2', 'x', 'y', 'c'],
    ],
    [
      'added at the end, moved next to their source',
      ['a2', 'c', 'x', 'y'],
      [
        { fileId: 'x', after: 'a2' },
        { fileId: 'y', after: 'c' },
      ],
      ['a2', 'x', 'c', 'y'],
    ],
    ['at the end when the source is gone', ['c', 'x'], [{ fileId: 'x', after: 'gone' }], ['c', 'x']],
  ])('split files %s', (_name, workbench, splits, expected) => {
    expect(orderAfterSave(workbench, splits)).toEqual(expected);
  });

  it('answers a save asked for while one runs with the running one, also when it fails', async () => {
    const gate = createSaveGate();
    let finish!: (value: { ok: false; error: unknown }) => void;
    const first = vi.fn(() => new Promise<{ ok: false; error: unknown }>((resolve) => (finish = resolve)));
    const second = vi.fn();
    const a = gate.run(first);
    const b = gate.run(second);
    expect(gate.isSaving()).toBe(true);
    finish({ ok: false, error: 'x' });
    expect(await b).toEqual({ ok: false, error: 'x' });
    expect(await a).toBe(await b);
    expect(second).not.toHaveBeenCalled();
    expect(gate.isSaving()).toBe(false);
  });
});
