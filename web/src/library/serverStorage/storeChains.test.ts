// @vitest-environment node
import { describe, expect, it, vi } from 'vitest';

import type { LibraryFile } from '../libraryTypes';
import { readHistoryBundle } from './historyBundle';
import { storeChains, type StoreChainDeps } from './storeChains';

const chains: Record<string, LibraryFile[]> = {
  a1: [
    { id: 'a1', name: 'a.pdf', originalFileId: 'a1', versionNumber: 1, isLeaf: false },
    { id: 'a2', name: 'a.pdf', originalFileId: 'a1', versionNumber: 2, parentFileId: 'a1' },
  ],
  b1: [{ id: 'b1', name: 'b.pdf', originalFileId: 'b1', remoteStorageId: '77' }],
};

function deps(reply: { id?: unknown; updatedAt?: unknown } = { id: 5, updatedAt: '1970-01-01T00:00:09Z' }) {
  const forms: FormData[] = [];
  const updates: Array<[string, Partial<LibraryFile>]> = [];
  const events: string[] = [];
  const value: StoreChainDeps = {
    readChain: async (id) => chains[id] ?? [],
    readBytes: async (version) => new File([version.id], version.name ?? 'x', { type: 'application/pdf' }),
    update: async (id, fields) => {
      events.push(`update ${id}`);
      updates.push([id, fields]);
    },
    link: (ids, fields) => {
      events.push(`link ${ids.join(' ')} to ${fields.remoteStorageId}`);
      return { settled: () => events.push('settled'), cancel: () => events.push('cancelled') };
    },
    client: {
      storeFile: vi.fn(async (form: FormData) => (forms.push(form), reply as never)),
      updateFile: vi.fn(async (_id: string, form: FormData) => (forms.push(form), { updatedAt: 123 })),
    },
    now: () => 42,
  };
  return { value, forms, updates, events };
}

describe('storing chains', () => {
  it('posts a new copy with the final file, the whole history and the audit log, then marks every version', async () => {
    const { value, forms, updates } = deps();
    expect(await storeChains([chains.a1![1]!], value)).toBe('5');
    const form = forms[0]!;
    expect(await (form.get('file') as File).text()).toBe('a2');
    expect((form.get('historyBundle') as File).name).toBe('a.pdf-history.zip');
    expect((form.get('auditLog') as File).name).toBe('audit-log.json');
    const bundle = await readHistoryBundle(form.get('historyBundle') as File);
    expect(bundle!.chains[0]!.map((entry) => entry.entry.logicalId)).toEqual(['a1', 'a2']);
    expect(updates).toEqual([
      [
        'a1',
        {
          remoteStorageId: '5',
          remoteStorageUpdatedAt: 9_000,
          remoteOwnedByCurrentUser: true,
          remoteSharedViaLink: false,
        },
      ],
      [
        'a2',
        {
          remoteStorageId: '5',
          remoteStorageUpdatedAt: 9_000,
          remoteOwnedByCurrentUser: true,
          remoteSharedViaLink: false,
        },
      ],
    ]);
  });

  it('updates a known server copy and sends several chains as shared-files.zip', async () => {
    const single = deps();
    expect(await storeChains([chains.b1![0]!], single.value)).toBe('77');
    expect(single.value.client!.updateFile).toHaveBeenCalledWith('77', expect.any(FormData));
    expect(single.updates[0]![1].remoteStorageUpdatedAt).toBe(123);

    const both = deps();
    await storeChains([chains.a1![0]!, { id: 'c1', name: 'c.pdf' }, chains.b1![0]!], {
      ...both.value,
      readChain: async (id) => (id === 'c1' ? [{ id: 'c1', name: 'c.pdf' }] : (chains[id] ?? [])),
    });
    expect((both.forms[0]!.get('file') as File).name).toBe('shared-files.zip');
  });

  it.each([['a reply without an id', { updatedAt: 'x' }, 'Missing stored file ID in response.']])(
    'fails on %s and marks nothing',
    async (_name, reply, message) => {
      const { value, updates, events } = deps(reply);
      await expect(storeChains([chains.a1![0]!], value)).rejects.toThrow(message);
      expect(updates).toEqual([]);
      expect(events).toEqual([]);
    },
  );

  it('fails without a chain or final bytes', async () => {
    const { value } = deps();
    await expect(storeChains([{ id: 'zz' }], value)).rejects.toThrow('No history chain found.');
    await expect(storeChains([chains.a1![0]!], { ...value, readBytes: async () => null })).rejects.toThrow(
      'Missing final file data for sharing.',
    );
  });

  it('links every version when the server answers, before writing their records', async () => {
    const stored = deps();
    await storeChains([chains.a1![1]!], stored.value);
    expect(stored.events).toEqual(['link a1 a2 to 5', 'update a1', 'update a2', 'settled']);

    const writeFails = deps();
    const update = vi.fn().mockResolvedValueOnce(undefined).mockRejectedValueOnce(new Error('quota'));
    await expect(storeChains([chains.a1![1]!], { ...writeFails.value, update })).rejects.toThrow('quota');
    expect(writeFails.events).toEqual(['link a1 a2 to 5', 'cancelled']);
  });

  it('takes now when the reply time is unreadable', async () => {
    const { value, updates } = deps({ id: 'x1', updatedAt: 'later' });
    await storeChains([chains.a1![0]!], value);
    expect(updates[0]![1].remoteStorageUpdatedAt).toBe(42);
  });
});
