// @vitest-environment node
import { describe, expect, it, vi } from 'vitest';

import type { Folder } from './folderTypes';
import type { LibraryFile } from './libraryTypes';
import { moveFilesTo, type MoveDeps } from './moveFiles';

const folder = (id: string, kind: Folder['kind']): Folder => ({
  id,
  kind,
  name: id,
  parentFolderId: null,
  createdAt: 0,
  updatedAt: 0,
  ...(kind === 'local' ? { directory: '/tmp/x' } : {}),
});
const device: LibraryFile = { id: 'dev', name: 'dev.pdf' };
const failing: LibraryFile = { id: 'bad', name: 'bad.pdf' };
const server: LibraryFile = { id: 'srv', remoteStorageId: '7' };
const serverOnly: LibraryFile = { id: 'server-8', remoteStorageId: '8' };

function deps(skipped: string[] = []) {
  return {
    setLocalFolder: vi.fn(async () => undefined),
    upload: vi.fn(async (file: LibraryFile) => {
      if (file.id === 'bad') throw new Error('403');
      return `up-${file.id}`;
    }),
    moveOnServer: vi.fn(async (ids: string[]) => ({
      movedFileIds: ids.filter((id) => !skipped.includes(id)),
      skippedFileIds: skipped,
    })),
    writeToDirectory: vi.fn(async () => {
      throw new Error('File unavailable');
    }),
    removeFromLibrary: vi.fn(async () => undefined),
  } satisfies MoveDeps;
}

describe('moving files', () => {
  it('into a browser folder moves device files and leaves server files', async () => {
    const calls = deps();
    const outcome = await moveFilesTo([device, server], folder('v', 'virtual'), calls);
    expect(calls.setLocalFolder).toHaveBeenCalledWith(['dev'], 'v');
    expect(outcome.notices).toEqual([
      "1 server file(s) were left in place. Server files can't live in browser-only folders.",
    ]);
    expect(calls.moveOnServer).not.toHaveBeenCalled();
  });

  it('into a mounted directory reports every failed write and keeps server files', async () => {
    const calls = deps();
    const outcome = await moveFilesTo([device, server], folder('l', 'local'), calls);
    expect(calls.removeFromLibrary).not.toHaveBeenCalled();
    expect(outcome.notices).toEqual([
      '1 file(s) could not be written into the folder.',
      '1 server file(s) stayed in your files. They live on the server, not on this disk.',
    ]);
  });

  it('into a server folder uploads device files, moves all in one request and reports skipped and failed ones', async () => {
    const calls = deps(['7']);
    const outcome = await moveFilesTo([device, failing, server, serverOnly], folder('s', 'server'), calls);
    expect(calls.moveOnServer).toHaveBeenCalledWith(['7', '8', 'up-dev'], 's');
    expect(calls.setLocalFolder).toHaveBeenCalledWith(['dev'], 's');
    expect(outcome.uploadErrors).toEqual(['bad.pdf: 403']);
    expect(outcome.notices).toEqual([
      "1 file(s) couldn't be moved on the server (no permission or already deleted).",
    ]);
  });

  it('to the root without upload takes device files out of their folders', async () => {
    const calls = deps();
    await moveFilesTo([device], null, calls);
    expect(calls.setLocalFolder).toHaveBeenCalledWith(['dev'], null);
    expect(calls.upload).not.toHaveBeenCalled();
  });

  it('reports a failed server move', async () => {
    const calls = deps();
    calls.moveOnServer.mockRejectedValueOnce(new Error('offline'));
    await expect(moveFilesTo([server], folder('s', 'server'), calls)).rejects.toThrow(
      'Could not move files: offline',
    );
  });
});
