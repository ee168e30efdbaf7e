// @vitest-environment node
import { describe, expect, it } from 'vitest';

import type { TarnwellFileStub } from '../files/model/types';
import { availableCardActions, type CardAction } from './cardActions';
import { cardAspectRatio, extensionLabel, formatDate, formatSize, shortName } from './cardFormat';
import { reorderAfterDrop, trimSelection } from './reorder';

describe('file card reorder', () => {
  it.each([
    ['first onto third goes last', 'a', 'c', ['b', 'c', 'a']],
    ['third onto first goes first', 'c', 'a', ['c', 'a', 'b']],
    ['second onto third', 'b', 'c', ['a', 'c', 'b']],
    ['onto itself changes nothing', 'b', 'b', ['a', 'b', 'c']],
    ['unknown target goes to the end', 'a', 'zz', ['b', 'c', 'a']],
  ])('%s', (_name, moved, target, expected) => {
    expect(reorderAfterDrop(['a', 'b', 'c'], moved, target)).toEqual(expected);
  });

  it.each([
    [['a', 'b', 'c'], 2, ['b', 'c']],
    [['a', 'b', 'c'], 1, ['c']],
    [['a', 'b'], 2, ['a', 'b']],
    [['a', 'b', 'c'], undefined, ['a', 'b', 'c']],
  ] as const)('a tool taking at most %j of %s keeps %j', (selected, max, expected) => {
    expect(trimSelection(selected, max)).toEqual(expected);
  });
});

describe('file card actions', () => {
  const server = { storageEnabled: true, sharingEnabled: true, shareLinksEnabled: true };
  const base: TarnwellFileStub = { id: 'f', name: 'a.pdf', isLeaf: true, versionNumber: 1, createdAt: 100 };
  const extra = (stub: Partial<TarnwellFileStub>, settings = server) =>
    availableCardActions({ ...base, ...stub }, settings).filter(
      (action) => !['openInViewer', 'pin', 'download', 'close'].includes(action),
    );
  const cases: Array<[string, Partial<TarnwellFileStub>, CardAction[], typeof server?]> = [
    ['a new local file', {}, ['upload', 'share']],
    ['server storage off', {}, [], { storageEnabled: false, sharingEnabled: true, shareLinksEnabled: true }],
    ['share links off', {}, ['upload'], { ...server, shareLinksEnabled: false }],
    ['not owned', { remoteStorageId: 's', remoteStorageUpdatedAt: 50, remoteOwnedByCurrentUser: false }, []],
    ['shared via a link', { remoteSharedViaLink: true }, []],
    ['not a leaf', { isLeaf: false }, []],
    ['server copy older', { remoteStorageId: 's', remoteStorageUpdatedAt: 50 }, ['update', 'share']],
    ['server copy newer', { remoteStorageId: 's', remoteStorageUpdatedAt: 150 }, ['share']],
    ['a ZIP', { name: 'set.zip' }, ['upload', 'share', 'unzip']],
    ['a .cbz comic', { name: 'comic.cbz', type: 'application/zip' }, ['upload', 'share']],
    ['a .cbr comic', { name: 'comic.CBR' }, ['upload', 'share']],
    ['version 2', { versionNumber: 2 }, ['upload', 'share', 'versionHistory']],
  ];
  it.each(cases)('%s', (_name, stub, expected, settings) => {
    expect(extra(stub, settings)).toEqual(expected);
  });

  // Servers that send whole seconds: the copy uploaded in the second its version was made.
  const at = Date.UTC(2026, 0, 5, 12, 0, 0);
  it.each([
    ['uploaded in the second the version was made', at + 700, at, ['share']],
    ['a version made in a later second', at + 1_200, at, ['update', 'share']],
    ['a copy from the second before', at + 700, at - 1_000, ['update', 'share']],
    ['a copy with milliseconds, a moment older', at + 700, at + 500, ['update', 'share']],
  ] as const)('%s', (_name, createdAt, remoteStorageUpdatedAt, expected) => {
    expect(extra({ createdAt, remoteStorageId: 's', remoteStorageUpdatedAt })).toEqual(expected);
  });

  it('always offers viewing, pinning, downloading and closing', () => {
    expect(availableCardActions({ ...base, isLeaf: false }, { ...server, storageEnabled: false })).toEqual([
      'openInViewer',
      'pin',
      'download',
      'close',
    ]);
  });
});

describe('file card formats', () => {
  it.each([
    [0, '0 B'],
    [1023, '1023 B'],
    [1536, '1.5 KB'],
    [5 * 1024 * 1024, '5.0 MB'],
    [3 * 1024 ** 3, '3.0 GB'],
    [5 * 1024 ** 4, '5120.0 GB'],
  ])('%i bytes read %s', (bytes, text) => {
    expect(formatSize(bytes)).toBe(text);
  });

  it('dates read in the language asked for, each language keeping its own form', () => {
    const time = Date.UTC(2024, 2, 5, 12);
    const options = { month: 'short', day: '2-digit', year: 'numeric' } as const;
    const texts = ['en-US', 'de-DE', 'en-US'].map((locale) => formatDate(time, locale));
    expect(texts).toEqual(
      ['en-US', 'de-DE', 'en-US'].map((locale) => new Date(time).toLocaleDateString(locale, options)),
    );
    expect(texts[0]).not.toBe(texts[1]);
  });

  it('shortens names to 40 characters and shows the extension in capitals', () => {
    const long = `${'x'.repeat(50)}.pdf`;
    expect(shortName(long)).toHaveLength(40);
    expect(shortName('a.pdf')).toBe('a.pdf');
    expect([extensionLabel('scan.Pdf'), extensionLabel('README')]).toEqual(['PDF', '']);
  });

  it.each([
    ['known size', { width: 842, height: 595, rotation: 0 }, 842 / 595],
    ['unknown size', { rotation: 0 }, 8.5 / 11],
    ['unknown size, turned a quarter', { rotation: 90 }, 11 / 8.5],
  ])('aspect ratio with %s', (_name, page, ratio) => {
    const stub = { id: 'f', processedFile: { pages: [{ pageNumber: 1, splitBefore: false, ...page }] } };
    expect(cardAspectRatio(stub)).toBeCloseTo(ratio);
  });
});
