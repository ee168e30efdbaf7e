// @vitest-environment node
import { AxiosError, AxiosHeaders } from 'axios';
import { describe, expect, it, vi } from 'vitest';

import { deletePrompt, executeDelete, type DeleteScope } from './deleteFlow';
import type { LibraryFile } from './libraryTypes';

const deviceOnly: LibraryFile = { id: 'local' };
const both: LibraryFile = { id: 'both', remoteStorageId: '5', remoteOwnedByCurrentUser: true };
const serverOnly: LibraryFile = { id: 'server-6', remoteStorageId: '6', remoteOwnedByCurrentUser: true };
const notMine: LibraryFile = { id: 'theirs', remoteStorageId: '7', remoteOwnedByCurrentUser: false };

function httpError(status: number): AxiosError {
  const headers = new AxiosHeaders();
  return new AxiosError('failed', String(status), { headers }, null, {
    status,
    statusText: '',
    headers,
    config: { headers },
    data: null,
  });
}

describe('delete prompts', () => {
  it.each([
    ['device files only delete at once', [deviceOnly, notMine], { kind: 'none' }],
    [
      'device and owned server copies ask for the scope',
      [both],
      { kind: 'choose', defaultScope: 'everywhere' },
    ],
    [
      'server-only entries confirm a cloud delete',
      [serverOnly],
      { kind: 'confirm', where: 'cloud', scope: 'everywhere' },
    ],
  ])('%s', (_name, files, expected) => {
    expect(deletePrompt(files)).toEqual(expected);
  });
});

describe('deleting', () => {
  function deps(failures: Record<string, unknown> = {}) {
    return {
      deleteServerCopy: vi.fn(async (id: string) => {
        if (failures[id]) throw failures[id];
      }),
      removeFromDevice: vi.fn(async () => undefined),
      clearServerFields: vi.fn(async () => undefined),
    };
  }

  it.each<[DeleteScope, string[], string[], string[]]>([
    ['device', [], ['local', 'both', 'theirs'], []],
    ['cloud', ['5', '6'], [], ['both']],
    ['everywhere', ['5', '6'], ['local', 'both', 'theirs'], []],
  ])('scope %s deletes server %j, device %j and clears %j', async (scope, server, device, cleared) => {
    const calls = deps();
    await executeDelete([deviceOnly, both, serverOnly, notMine], scope, calls);
    expect(calls.deleteServerCopy.mock.calls.map(([id]) => id)).toEqual(server);
    expect(calls.removeFromDevice.mock.calls.flat()).toEqual(device.length ? [device] : []);
    expect(calls.clearServerFields.mock.calls.flat()).toEqual(cleared.length ? [cleared] : []);
  });

  it('counts a copy already gone as deleted and reports other failures after the device part', async () => {
    const calls = deps({ '5': httpError(404), '6': httpError(500) });
    await expect(executeDelete([both, serverOnly], 'everywhere', calls)).rejects.toThrow(
      "Couldn't delete 1 file(s) from the cloud.",
    );
    expect(calls.removeFromDevice).toHaveBeenCalledWith(['both']);
  });
});
