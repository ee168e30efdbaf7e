// @vitest-environment node
import { describe, expect, it, vi } from 'vitest';

import type { TarnwellFileStub } from '../files/model/types';
import { createFileShareLink, MissingServerIdError } from './shareFile';

const stub = (fields: Partial<TarnwellFileStub>): TarnwellFileStub =>
  ({ id: 'f1', name: 'a.pdf', createdAt: 100, ...fields }) as TarnwellFileStub;

describe('sharing a file from its card', () => {
  it.each([
    ['no server copy: stored first', {}, true, 'new-id'],
    [
      'server copy older than the file: stored again',
      { remoteStorageId: '7', remoteStorageUpdatedAt: 50 },
      true,
      'new-id',
    ],
    [
      'server copy up to date: linked as it is',
      { remoteStorageId: '7', remoteStorageUpdatedAt: 200 },
      false,
      '7',
    ],
  ] as const)('%s', async (_name, fields, stores, linkedId) => {
    const deps = {
      storeForSharing: vi.fn(async () => 'new-id'),
      createShareLink: vi.fn(async () => ({ token: 'tok' })),
    };
    expect(await createFileShareLink(stub(fields), 'viewer', deps)).toBe('tok');
    expect(deps.storeForSharing).toHaveBeenCalledTimes(stores ? 1 : 0);
    expect(deps.createShareLink).toHaveBeenCalledWith(linkedId, 'viewer');
  });

  it('names a store that gives no server id, and makes no link', async () => {
    const deps = { storeForSharing: vi.fn(async () => ''), createShareLink: vi.fn() };
    await expect(createFileShareLink(stub({}), 'editor', deps)).rejects.toThrow(MissingServerIdError);
    expect(deps.createShareLink).not.toHaveBeenCalled();
  });
});
