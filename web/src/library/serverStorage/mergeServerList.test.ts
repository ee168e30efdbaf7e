// @vitest-environment node
import { afterEach, describe, expect, it, vi } from 'vitest';

import type { Folder } from '../folderTypes';
import type { LibraryFile } from '../libraryTypes';
import { mergeAccessedLinks, mergeServerFiles, serverDisplayName } from './mergeServerList';

afterEach(() => vi.restoreAllMocks());

const SERVER_FOLDER = '33333333-3333-4333-8333-333333333333';
const folders = new Map<string, Folder>([
  ['v1', { id: 'v1', kind: 'virtual', name: 'Mine', parentFolderId: null, createdAt: 0, updatedAt: 0 }],
]);

describe('server names', () => {
  it.each([
    ['report.pdf.zip', 'report.pdf'],
    ['report-history.zip', 'report'],
    ['photos.zip', 'photos.zip'],
    ['scan.JPEG.zip', 'scan.JPEG'],
    ['', 'server-file'],
    [undefined, 'server-file'],
  ])('%s shows as %s', (name, shown) => {
    expect(serverDisplayName(name)).toBe(shown);
  });
});

describe('merging the server list', () => {
  const now = 1_000;

  it('updates listed copies, clears vanished ones and keeps link copies as not owned', () => {
    const stored: LibraryFile[] = [
      { id: 'a', remoteStorageId: '1', folderId: 'v1' },
      { id: 'b', remoteStorageId: '2', remoteOwnedByCurrentUser: true },
      { id: 'c', remoteStorageId: '3', remoteSharedViaLink: true, remoteOwnedByCurrentUser: true },
      { id: 'd', remoteStorageId: '4' },
      { id: 'plain' },
    ];
    const { files, changed } = mergeServerFiles(
      stored,
      [
        {
          id: 1,
          owner: 'ann',
          ownedByCurrentUser: true,
          shareLinks: [{ token: 't' }],
          folderId: SERVER_FOLDER,
          updatedAt: '1970-01-01T00:00:02Z',
        },
        { id: 4, filePurpose: 'signing' },
      ],
      folders,
      now,
    );
    const byId = new Map(files.map((file) => [file.id, file]));
    expect(byId.get('a')).toMatchObject({
      remoteOwnerUsername: 'ann',
      remoteHasShareLinks: true,
      remoteStorageUpdatedAt: 2_000,
      folderId: 'v1',
    });
    expect(byId.get('b')!.remoteStorageId).toBeUndefined();
    expect(byId.get('c')).toMatchObject({ remoteStorageId: '3', remoteOwnedByCurrentUser: false });
    expect(byId.get('d')!.remoteStorageId).toBeUndefined();
    expect(changed.map((entry) => entry.id).sort()).toEqual(['a', 'b', 'c', 'd']);
    expect(files.some((file) => file.id.startsWith('server-'))).toBe(false);
  });

  it('adds server-only entries with their server fields and drops a folder id that is not a UUID', () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    const { files } = mergeServerFiles(
      [],
      [
        {
          id: 9,
          fileName: 'report.pdf.zip',
          sizeBytes: 12,
          createdAt: '1970-01-01T00:00:01Z',
          folderId: SERVER_FOLDER,
          sharedWithUsers: ['bo'],
        },
        { id: 10, folderId: 'not-a-uuid' },
      ],
      folders,
      now,
    );
    expect(files[0]).toMatchObject({
      id: 'server-9',
      name: 'report.pdf',
      type: 'application/octet-stream',
      size: 12,
      lastModified: 1_000,
      createdAt: 1_000,
      originalFileId: 'server-9',
      remoteStorageId: '9',
      remoteHasUserShares: true,
      folderId: SERVER_FOLDER,
    });
    expect(files[1]).toMatchObject({
      id: 'server-10',
      name: 'server-file',
      lastModified: now,
      folderId: null,
    });
    expect(warn).toHaveBeenCalledWith('[fileSyncService] dropping invalid server folderId', 'not-a-uuid');
  });

  it('writes back nothing when the server agrees with the store', () => {
    const first = mergeServerFiles(
      [{ id: 'a', remoteStorageId: '1' }],
      [{ id: 1, updatedAt: '1970-01-01T00:00:05Z' }],
      folders,
      now,
    );
    const again = mergeServerFiles(first.files, [{ id: 1, updatedAt: '1970-01-01T00:00:05Z' }], folders, now);
    expect(again.changed).toEqual([]);
  });

  it('adds accessed links and clears link copies whose link is gone', () => {
    const { files, changed } = mergeAccessedLinks(
      [
        { id: 'kept', remoteSharedViaLink: true, remoteShareToken: 'live' },
        { id: 'gone', remoteSharedViaLink: true, remoteShareToken: 'dead', remoteStorageId: '5' },
      ],
      [
        { shareToken: 'live', fileId: 1 },
        { shareToken: 'new', fileId: 2, fileName: 'contract.pdf', lastAccessedAt: '1970-01-01T00:00:03Z' },
      ],
      now,
    );
    expect(files.map((file) => file.id)).toEqual(['kept', 'gone', 'shared-new']);
    expect(files[1]!.remoteStorageId).toBeUndefined();
    expect(files[2]).toMatchObject({
      name: 'contract.pdf',
      lastModified: 3_000,
      remoteStorageId: '2',
      remoteOwnedByCurrentUser: false,
    });
    expect(changed.map((entry) => entry.id)).toEqual(['gone']);
  });

  it('a list older than the stored one keeps the server fields of files it does not name', () => {
    // Stored (and uploaded) after the list was read: neither copy is gone from the server.
    const stored: LibraryFile[] = [
      { id: 'uploaded', remoteStorageId: '7', remoteOwnedByCurrentUser: true },
      { id: 'linked', remoteSharedViaLink: true, remoteShareToken: 'fresh', remoteStorageId: '8' },
    ];
    const server = mergeServerFiles(stored, [{ id: 1 }], folders, now, true);
    expect(server.files.slice(0, 2)).toEqual(stored);
    expect(server.changed).toEqual([]);
    const links = mergeAccessedLinks(stored, [], now, true);
    expect(links.files).toEqual(stored);
    expect(links.changed).toEqual([]);
  });

  describe('a device file just stored on the server, its records still being written', () => {
    const device: LibraryFile = { id: 'deal', name: 'deal.pdf', size: 26 };
    const link: Partial<LibraryFile> = {
      remoteStorageId: '12',
      remoteStorageUpdatedAt: 5_000,
      remoteOwnedByCurrentUser: true,
      remoteSharedViaLink: false,
    };
    const newCopy = { id: 12, fileName: 'deal.pdf.zip', sizeBytes: 847, updatedAt: '1970-01-01T00:00:05Z' };
    const otherDevice = { id: 13, fileName: 'deal.pdf.zip', sizeBytes: 900 };

    it.each([
      ['a list that names the copy, store not yet written', [newCopy], device, false],
      ['a list that names the copy, read before the store', [newCopy], device, true],
      ['a list asked before the server had the copy', [], device, false],
      ['a list that names the copy, store written', [newCopy], { ...device, ...link }, false],
    ])('%s lists it once, linked', (_case, server, stored, keepUnlisted) => {
      const { files, changed } = mergeServerFiles(
        [stored],
        server,
        folders,
        now,
        keepUnlisted,
        new Map([['deal', link]]),
      );
      expect(files).toHaveLength(1);
      expect(files[0]).toMatchObject({ id: 'deal', size: 26, remoteStorageId: '12' });
      // Nothing clears the link the store is being given.
      expect(changed.filter(({ fields }) => fields.remoteStorageId === undefined)).toEqual([]);
    });

    it('still lists a copy another device stored as a server row', () => {
      const { files } = mergeServerFiles(
        [device],
        [newCopy, otherDevice],
        folders,
        now,
        false,
        new Map([['deal', link]]),
      );
      expect(files.map((file) => file.id)).toEqual(['deal', 'server-13']);
    });
  });
});
