// @vitest-environment node
import { describe, expect, it } from 'vitest';

import type { Folder } from './folderTypes';
import { initialViewState, type LibraryFile, type LibraryTab, type LibraryViewState } from './libraryTypes';
import {
  folderCounts,
  ROOT_COUNT_KEY,
  sidebarEntries,
  typeChoices,
  visibleFiles,
  visibleFolders,
} from './listing';

const SERVER_A = '11111111-1111-4111-8111-111111111111';
const SERVER_B = '22222222-2222-4222-8222-222222222222';

const folders: Folder[] = [
  { id: SERVER_A, kind: 'server', name: 'Contracts', parentFolderId: null, createdAt: 0, updatedAt: 0 },
  { id: SERVER_B, kind: 'server', name: 'Signed', parentFolderId: SERVER_A, createdAt: 0, updatedAt: 0 },
  { id: 'v1', kind: 'virtual', name: 'Drafts', parentFolderId: null, createdAt: 0, updatedAt: 0 },
  { id: 'v2', kind: 'virtual', name: 'Old drafts', parentFolderId: 'v1', createdAt: 0, updatedAt: 0 },
];

const file = (id: string, fields: Partial<LibraryFile> = {}): LibraryFile => ({
  id,
  name: `${id}.pdf`,
  size: 10,
  lastModified: 0,
  createdAt: 0,
  ...fields,
});

const files: LibraryFile[] = [
  file('loose'),
  file('draft', { folderId: 'v1' }),
  file('olddraft', { folderId: 'v2', name: 'olddraft.docx' }),
  file('cloudroot', { remoteStorageId: '7' }),
  file('contract', { remoteStorageId: '8', folderId: SERVER_A }),
  file('signed', { remoteStorageId: '9', folderId: SERVER_B }),
  file('cloudInDraft', { remoteStorageId: '10', folderId: 'v1' }),
  file('sharedToMe', { remoteStorageId: '11', remoteOwnedByCurrentUser: false }),
  file('viaLink', { remoteSharedViaLink: true, remoteShareToken: 't' }),
  file('mineShared', { remoteStorageId: '12', remoteHasShareLinks: true }),
  file('mineUsers', { remoteStorageId: '13', remoteHasUserShares: true }),
  file('gonefolder', { folderId: 'deleted' }),
];

const state = (patch: Partial<LibraryViewState> = {}): LibraryViewState => ({
  ...initialViewState(),
  ...patch,
});
const ids = (tab: LibraryTab, patch?: Partial<LibraryViewState>) =>
  visibleFiles(files, folders, tab, state(patch))
    .map((entry) => entry.id)
    .sort();

describe('library listing', () => {
  it.each<[string, LibraryTab, Partial<LibraryViewState>, string[]]>([
    ['recent lists every file', 'recent', {}, files.map((entry) => entry.id)],
    ['shared lists files the user does not own', 'shared', {}, ['sharedToMe', 'viaLink']],
    ['shared by me lists owned files with links or users', 'sharedByMe', {}, ['mineShared', 'mineUsers']],
    [
      'all at the root leaves out local files without a known folder',
      'all',
      {},
      ['cloudroot', 'mineShared', 'mineUsers', 'sharedToMe', 'viaLink'],
    ],
    ['all in a browser folder', 'all', { currentFolderId: 'v1' }, ['cloudInDraft', 'draft']],
    ['all in a server folder', 'all', { currentFolderId: SERVER_A }, ['contract']],
    [
      'cloud places a file in a browser folder at the root',
      'cloud',
      {},
      ['cloudInDraft', 'cloudroot', 'mineShared', 'mineUsers', 'sharedToMe'],
    ],
    ['a search covers the subtree', 'all', { currentFolderId: SERVER_A, search: 'SIGN' }, ['signed']],
    [
      'a search at the root covers everything',
      'all',
      { search: 'draft' },
      ['cloudInDraft', 'draft', 'olddraft'],
    ],
    ['origin filter local', 'all', { currentFolderId: 'v1', originFilter: 'local' }, ['draft']],
    ['origin filter cloud', 'all', { currentFolderId: 'v1', originFilter: 'cloud' }, []],
    ['type filter', 'recent', { typeFilter: ['DOCX'] }, ['olddraft']],
  ])('%s', (_name, tab, patch, expected) => {
    expect(ids(tab, patch)).toEqual([...expected].sort());
  });

  it('sorts newest first by creation on Recent and by modification elsewhere; uploads come first', () => {
    const timed = [
      file('a', { createdAt: 3, lastModified: 1, remoteStorageId: '1' }),
      file('b', { createdAt: 1, lastModified: 3, remoteStorageId: '2' }),
      file('c', { createdAt: 2, lastModified: 2, remoteStorageId: '3', uploading: true }),
    ];
    const order = (tab: LibraryTab, sortMode: LibraryViewState['sortMode'] = 'modified-desc') =>
      visibleFiles(timed, [], tab, state({ sortMode })).map((entry) => entry.id);
    expect(order('recent')).toEqual(['c', 'a', 'b']);
    expect(order('cloud')).toEqual(['b', 'c', 'a']);
    expect(order('all', 'modified-asc')).toEqual(['c', 'a', 'b']);
    expect(order('cloud', 'name-desc')).toEqual(['c', 'b', 'a']);
  });

  it.each<[string, LibraryTab, Partial<LibraryViewState>, string[]]>([
    ['root children', 'all', {}, ['Contracts', 'Drafts']],
    ['none on Recent', 'recent', {}, []],
    ['only server folders on Cloud', 'cloud', {}, ['Contracts']],
    ['origin filter local keeps browser folders', 'all', { originFilter: 'local' }, ['Drafts']],
    [
      'a search lists matching folders of the subtree but not the current one',
      'all',
      { currentFolderId: 'v1', search: 'draft' },
      ['Old drafts'],
    ],
  ])('folders: %s', (_name, tab, patch, expected) => {
    expect(visibleFolders(folders, tab, state(patch)).map((folder) => folder.name)).toEqual(expected);
  });

  it('counts files per folder; local files at the root count nowhere', () => {
    const counts = folderCounts(files, folders);
    expect(counts.get(ROOT_COUNT_KEY)).toBe(5);
    expect(counts.get('v1')).toBe(2);
    expect(counts.get(SERVER_A)).toBe(1);
    expect(counts.get(SERVER_B)).toBe(1);
  });

  it('offers the listed extensions plus those already chosen', () => {
    expect(
      typeChoices([file('x'), file('y', { name: 'y.Png' }), file('z', { name: 'noext' })], ['TIFF']),
    ).toEqual(['PDF', 'PNG', 'TIFF']);
  });
});

describe('sidebar entries', () => {
  it('shows a version chain once, as its leaf, the workbench files first in its order, then the rest newest first', () => {
    const stored = [
      file('v1', { isLeaf: false, lastModified: 1 }),
      file('v2', { isLeaf: false, parentFileId: 'v1', lastModified: 2 }),
      file('v3', { parentFileId: 'v2', lastModified: 3 }),
      file('other', { lastModified: 5 }),
    ];
    const workbench = [
      file('v3', { lastModified: 3 }),
      file('fresh', { lastModified: 4 }),
      file('old', { isLeaf: false }),
    ];
    expect(sidebarEntries(stored, workbench).map((entry) => entry.id)).toEqual(['v3', 'fresh', 'other']);
    // The sidebar lists open files as the grid shows them, whatever their times.
    const reordered = [workbench[1]!, workbench[0]!];
    expect(sidebarEntries(stored, reordered).map((entry) => entry.id)).toEqual(['fresh', 'v3', 'other']);
  });

  it('drops a stored leaf that a workbench file descends from', () => {
    const stored = [file('base', { lastModified: 1 })];
    const workbench = [file('edit', { parentFileId: 'base', lastModified: 2 })];
    expect(sidebarEntries(stored, workbench).map((entry) => entry.id)).toEqual(['edit']);
  });
});
