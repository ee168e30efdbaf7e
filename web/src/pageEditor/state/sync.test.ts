// @vitest-environment node
import { describe, expect, it } from 'vitest';

import { sourceKindOf, syncSourcesOf } from './sources';
import { layout, pageIdsOf, pdfStub, run, source, synced } from './testSupport';

describe('workbench files as page editor sources', () => {
  it.each([
    ['a PDF with pages', pdfStub('a'), 'pdf'],
    ['a PDF whose pages are not known yet', pdfStub('a', { processedFile: undefined }), 'pending'],
    [
      'a PDF with only some pages known',
      pdfStub('a', {
        processedFile: { totalPages: 3, pages: [{ pageNumber: 1, rotation: 0, splitBefore: false }] },
      }),
      'pending',
    ],
    ['an encrypted PDF', pdfStub('a', { processedFile: { pages: [], isEncrypted: true } }), 'encrypted'],
    ['an image', { id: 'i', name: 'photo.JPG', type: 'image/jpeg' }, 'image'],
    ['a text file', { id: 't', name: 'notes.txt', type: 'text/plain' }, 'unsupported'],
  ] as const)('%s is %s', (_name, stub, kind) => {
    expect(sourceKindOf(stub)).toBe(kind);
  });

  it('gives images one page of size 0, PDFs their turns and displayed sizes, and leaves out the rest', () => {
    const sources = syncSourcesOf([
      pdfStub('a'),
      { id: 'i', name: 'photo.png', type: 'image/png', size: 5, lastModified: 2 },
      { id: 't', name: 'notes.txt' },
      pdfStub('e', { processedFile: { pages: [], isEncrypted: true } }),
      pdfStub('p', { processedFile: undefined }),
    ]);
    expect(sources).toEqual([
      {
        status: 'ready',
        fileId: 'a',
        name: 'a.pdf',
        contentKey: '10:1',
        pages: [{ rotation: 90, width: 792, height: 612 }],
      },
      {
        status: 'ready',
        fileId: 'i',
        name: 'photo.png',
        contentKey: '5:2',
        pages: [{ rotation: 0, width: 0, height: 0 }],
      },
      { status: 'pending', fileId: 'p' },
    ]);
  });
});

describe('page editor sync', () => {
  it('with nothing changed keeps the same state object', () => {
    const state = synced(source('a', 2), source('b', 1));
    expect(run(state, { type: 'sync', sources: [source('a', 2), source('b', 1)] })).toBe(state);
  });

  it('keeps the track of a pending source and adds no track for it', () => {
    const state = synced(source('a', 2));
    const next = run(state, {
      type: 'sync',
      sources: [
        { status: 'pending', fileId: 'a' },
        { status: 'pending', fileId: 'n' },
      ],
    });
    expect(next).toBe(state);
  });

  it('appends new sources and drops what left, with pages moved elsewhere and empty split tracks', () => {
    const start = synced(source('a', 2), source('b', 3));
    const edited = run(
      start,
      { type: 'move', pageIds: pageIdsOf(start, 'b', 0), targetFileId: 'a', beforePageId: null },
      { type: 'split', fileId: 'b', startPageId: pageIdsOf(start, 'b', 2)[0]! },
    );
    expect(layout(edited)).toEqual(['a.pdf: a1 a2 b1', 'b.pdf: b2', 'b_split.pdf: b3']);
    const next = run(edited, { type: 'sync', sources: [source('a', 2), source('c', 1)] });
    expect(layout(next)).toEqual(['a.pdf: a1 a2', 'c.pdf: c1']);
    expect(next.past).toEqual([]);
    expect(Object.keys(next.sourceSignatures).sort()).toEqual(['a', 'c']);
  });

  it('resets a changed source with the tracks split off it, and clears history', () => {
    const start = synced(source('a', 3), source('b', 1));
    const edited = run(
      start,
      { type: 'split', fileId: 'a', startPageId: pageIdsOf(start, 'a', 1)[0]! },
      { type: 'rotate', pageIds: pageIdsOf(start, 'b', 0), delta: 90 },
    );
    const next = run(edited, { type: 'sync', sources: [source('a', 2, [180], '9:9'), source('b', 1)] });
    expect(layout(next)).toEqual(['a.pdf: a1@180 a2', 'b.pdf: b1@90']);
    expect([next.past, next.future]).toEqual([[], []]);
    expect(next.present.tracks.a!.pages.map((page) => page.id)).not.toContain(pageIdsOf(start, 'a', 0)[0]);
  });

  it.each([
    ['the later file ready first', [['b'], ['a', 'b']], ['a', 'b']],
    [
      'the middle file ready last',
      [
        ['a', 'c'],
        ['a', 'b', 'c'],
      ],
      ['a', 'b', 'c'],
    ],
    [
      'the first file ready last',
      [
        ['b', 'c'],
        ['a', 'b', 'c'],
      ],
      ['a', 'b', 'c'],
    ],
    [
      'files added later go to the end',
      [
        ['a', 'b'],
        ['a', 'b', 'c'],
      ],
      ['a', 'b', 'c'],
    ],
  ])(
    'places tracks in workbench order whatever order their pages become known: %s',
    (_name, rounds, order) => {
      const workbench = ['a', 'b', 'c'].slice(0, rounds.at(-1)!.length);
      const state = rounds.reduce(
        (current, ready) =>
          run(current, {
            type: 'sync',
            sources: workbench.map((id) =>
              ready.includes(id) ? source(id, 1) : ({ status: 'pending', fileId: id } as const),
            ),
          }),
        synced(),
      );
      expect(state.present.order).toEqual(order);
      expect(state.baseline.order).toEqual(order);
    },
  );

  it('places a late track by the workbench among reordered and split tracks', () => {
    const start = synced(source('a', 2), { status: 'pending', fileId: 'b' }, source('c', 1));
    const split = run(start, { type: 'split', fileId: 'a', startPageId: pageIdsOf(start, 'a', 1)[0]! });
    const next = run(split, { type: 'sync', sources: [source('a', 2), source('b', 1), source('c', 1)] });
    expect(layout(next)).toEqual(['a.pdf: a1', 'a_split.pdf: a2', 'b.pdf: b1', 'c.pdf: c1']);
  });

  it('places the tracks of new versions in the order expected after a save', () => {
    const start = synced(source('a', 1), source('b', 1), source('c', 1));
    const saved = run(start, { type: 'reconcileAfterSave', dropTrackIds: [], order: ['a', 'b2', 'n', 'c'] });
    const splitFilePending = { status: 'pending', fileId: 'n' } as const;
    const afterConsume = run(saved, {
      type: 'sync',
      sources: [source('a', 1), source('c', 1), source('b2', 1), splitFilePending],
    });
    expect(afterConsume.present.order).toEqual(['a', 'b2', 'c']);
    expect(afterConsume.pendingOrder).not.toBeNull();
    const afterSplitFile = run(afterConsume, {
      type: 'sync',
      sources: [source('a', 1), source('c', 1), source('b2', 1), source('n', 1)],
    });
    expect(afterSplitFile.present.order).toEqual(['a', 'b2', 'n', 'c']);
    expect(afterSplitFile.pendingOrder).toBeNull();
  });
});
