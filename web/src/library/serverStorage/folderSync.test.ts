// @vitest-environment node
import { AxiosError, AxiosHeaders } from 'axios';
import { afterEach, describe, expect, it, vi } from 'vitest';

import { createFolderPuller, refreshErrorText, toServerFolder } from './folderSync';

afterEach(() => vi.restoreAllMocks());

const ID = '44444444-4444-4444-8444-444444444444';

function httpError(status: number | undefined, data: unknown = null): AxiosError {
  const headers = new AxiosHeaders();
  if (status === undefined) return new AxiosError('Network Error', 'ERR_NETWORK', { headers });
  return new AxiosError('failed', String(status), { headers }, null, {
    status,
    statusText: '',
    headers,
    config: { headers },
    data,
  });
}

describe('server folders', () => {
  it('reads times, defaults a missing one to now and refuses an unreadable one or a bad id', () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    expect(
      toServerFolder({ id: ID, name: 'A', createdAt: '1970-01-01T00:00:01Z', updatedAt: 7 }, 99),
    ).toMatchObject({
      kind: 'server',
      parentFolderId: null,
      createdAt: 1_000,
      updatedAt: 7,
    });
    expect(toServerFolder({ id: ID, name: 'A' }, 99).createdAt).toBe(99);
    expect(warn).toHaveBeenCalledWith(
      '[folderSyncService] missing createdAt from server response; defaulting to now',
    );
    expect(() => toServerFolder({ id: ID, name: 'A', createdAt: 'soon', updatedAt: 1 })).toThrow(
      'Invalid createdAt timestamp from server: soon',
    );
    expect(() => toServerFolder({ id: 'x', name: 'A' })).toThrow('Invalid FolderId: x');
  });

  it('shares one request between concurrent pulls', async () => {
    let answer!: (value: unknown[]) => void;
    const listFolders = vi.fn(() => new Promise<never[]>((resolve) => (answer = resolve as never)));
    const pull = createFolderPuller({ listFolders });
    const first = pull();
    const second = pull();
    answer([]);
    expect(await first).toEqual({ kind: 'ok', folders: [] });
    expect(await second).toBe(await first);
    expect(listFolders).toHaveBeenCalledTimes(1);
    const third = pull();
    answer([]);
    await third;
    expect(listFolders).toHaveBeenCalledTimes(2);
  });

  it.each([
    [httpError(404), { kind: 'unavailable' }],
    [
      httpError(500, { message: 'disk full' }),
      { kind: 'failed', status: 500, message: 'disk full (HTTP 500)' },
    ],
    [
      httpError(400, { errors: [{ defaultMessage: 'bad' }] }),
      { kind: 'failed', status: 400, message: 'bad (HTTP 400)' },
    ],
    [httpError(undefined), { kind: 'failed', status: undefined, message: 'Network Error' }],
  ])('a failed pull %#', async (error, expected) => {
    const pull = createFolderPuller({ listFolders: () => Promise.reject(error) });
    expect(await pull()).toEqual(expected);
  });

  it.each([
    [undefined, 'Could not reach the server.'],
    [503, 'Server error during folder sync.'],
    [403, 'Folder sync failed.'],
  ])('a refresh failing with %s reads "%s"', (status, text) => {
    expect(refreshErrorText(status).english).toBe(text);
  });
});
