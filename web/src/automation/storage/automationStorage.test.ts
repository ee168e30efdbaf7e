// @vitest-environment node
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { overrideIdbSeam } from '../../files/store/idbSeam';
import { rawOpen, useFreshIndexedDb } from '../../files/store/storeTestSupport';
import { automationProcessor } from '../run/automationProcessor';
import { FAKE_REGISTRY, inputPdf } from '../testing/fakeTools';
import type { NewAutomation } from '../types';
import { automationStorage } from './automationStorage';
import { AUTOMATIONS_DATABASE, SECRETS_DATABASE } from './database';

let fresh: ReturnType<typeof useFreshIndexedDb>;
beforeEach(() => {
  fresh = useFreshIndexedDb();
  vi.spyOn(console, 'error').mockImplementation(() => undefined);
});
afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
  fresh.restore();
});

const chain = (name: string, description = '', ...operations: string[]): NewAutomation => ({
  name,
  description,
  operations: operations.map((operation) => ({ operation, parameters: {} })),
});

async function rawRecords(): Promise<unknown[]> {
  const database = await rawOpen(fresh.factory, AUTOMATIONS_DATABASE, 1);
  const records = await new Promise<unknown[]>((resolve, reject) => {
    const request = database.transaction('automations').objectStore('automations').getAll();
    request.onsuccess = () => resolve(request.result as unknown[]);
    request.onerror = () => reject(request.error);
  });
  database.close();
  return records;
}

describe('saved automations', () => {
  it('get ids and dates, list newest first, and update in place', async () => {
    vi.useFakeTimers({ toFake: ['Date'] });
    vi.setSystemTime(new Date('2026-01-01T10:00:00Z'));
    const first = await automationStorage.saveAutomation(chain('First'));
    vi.setSystemTime(new Date('2026-01-02T10:00:00Z'));
    const second = await automationStorage.saveAutomation(chain('Second'));
    expect(first.id).toMatch(/^automation-\d{13}-[0-9a-z]{9}$/);
    expect(first.id).not.toBe(second.id);
    expect(first.createdAt).toBe('2026-01-01T10:00:00.000Z');
    expect(first.updatedAt).toBe(first.createdAt);
    expect((await automationStorage.getAllAutomations()).map((record) => record.name)).toEqual([
      'Second',
      'First',
    ]);

    vi.setSystemTime(new Date('2026-01-03T10:00:00Z'));
    await automationStorage.updateAutomation({ ...first, description: 'changed' });
    expect(await automationStorage.getAutomation(first.id)).toMatchObject({
      description: 'changed',
      createdAt: '2026-01-01T10:00:00.000Z',
      updatedAt: '2026-01-03T10:00:00.000Z',
    });
    await automationStorage.deleteAutomation(second.id);
    expect(await automationStorage.getAutomation(second.id)).toBeNull();
    expect((await automationStorage.getAllAutomations()).map((record) => record.name)).toEqual(['First']);
  });

  it('are found by name, description or step, in any case', async () => {
    await automationStorage.saveAutomation(chain('Monthly Reports', '', 'compress'));
    await automationStorage.saveAutomation(chain('Archive', 'Makes PDF/A copies', 'convert'));
    await automationStorage.saveAutomation(chain('Lock', 'For clients', 'addPassword'));
    const found = async (text: string) =>
      (await automationStorage.searchAutomations(text)).map((record) => record.name).sort();
    const table: Array<[string, string[]]> = [
      ['', ['Archive', 'Lock', 'Monthly Reports']],
      ['   ', ['Archive', 'Lock', 'Monthly Reports']],
      ['monthly', ['Monthly Reports']],
      ['PDF/a', ['Archive']],
      ['PASSWORD', ['Lock']],
      ['c', ['Archive', 'Lock', 'Monthly Reports']],
      ['nothing', []],
    ];
    for (const [text, names] of table) expect(await found(text), text).toEqual(names);
  });

  it('report the database failing to open', async () => {
    const restore = overrideIdbSeam({
      factory: () => {
        throw new Error('no IndexedDB');
      },
    });
    try {
      await expect(automationStorage.getAllAutomations()).rejects.toThrow(
        'Failed to open automation storage database',
      );
      await expect(automationStorage.saveAutomation(chain('x'))).rejects.toThrow(
        'Failed to open automation storage database',
      );
    } finally {
      restore();
    }
  });

  it('report a write the database refuses with the operation’s text', async () => {
    const saved = await automationStorage.saveAutomation(chain('x'));
    // A record without its key cannot be put.
    await expect(automationStorage.updateAutomation({ ...saved, id: undefined as never })).rejects.toThrow(
      'Failed to update automation',
    );
  });
});

describe('a saved password', () => {
  const locked: NewAutomation = {
    name: 'Lock',
    description: '',
    operations: [
      { operation: 'sanitize', parameters: {} },
      {
        operation: 'addPassword',
        parameters: { password: 'correct horse', ownerPassword: '', keyLength: 128 },
      },
    ],
  };

  it('is never in the stored record, yet comes back for the run', async () => {
    const saved = await automationStorage.saveAutomation(locked);
    expect(saved.operations[1]!.parameters.password).toBe('correct horse');
    const raw = JSON.stringify(await rawRecords());
    expect(raw).not.toContain('correct horse');
    expect(raw).toContain('"ownerPassword":""');
    const read = await automationStorage.getAutomation(saved.id);
    expect(read?.operations[1]!.parameters.password).toBe('correct horse');
  });

  it('lost with its key leaves the step unable to run, rather than running without it', async () => {
    const saved = await automationStorage.saveAutomation(locked);
    await new Promise<void>((resolve, reject) => {
      const request = fresh.factory.deleteDatabase(SECRETS_DATABASE);
      request.onsuccess = () => resolve();
      request.onerror = () => reject(request.error);
    });
    const read = await automationStorage.getAutomation(saved.id);
    expect(read?.operations[1]!.parameters.password).toBe('');
    await expect(
      automationProcessor({ automationConfig: read }, [inputPdf('a.pdf')], FAKE_REGISTRY),
    ).rejects.toThrow('Automation step 2 failed: Fill in the required settings.');
    // A new save makes a new key; the old record stays unreadable rather than wrong.
    const again = await automationStorage.saveAutomation(locked);
    expect((await automationStorage.getAutomation(again.id))?.operations[1]!.parameters.password).toBe(
      'correct horse',
    );
    expect((await automationStorage.getAutomation(saved.id))?.operations[1]!.parameters.password).toBe('');
  });
});

describe('a saved certificate step', () => {
  const keyBytes = new Uint8Array([0x30, 0x82, 0x01, 0xff, 0x00, 0x7f]);
  const signing = (): NewAutomation => ({
    name: 'Sign',
    description: '',
    operations: [
      {
        operation: 'certSign',
        parameters: {
          signMode: 'MANUAL',
          certType: 'PKCS12',
          password: 'pin-4711',
          p12File: new File([keyBytes], 'me.p12', { type: 'application/x-pkcs12' }),
          reason: 'Approved',
        },
      },
    ],
  });

  it('keeps its PIN and key file sealed in the record, and opens both for the run', async () => {
    const saved = await automationStorage.saveAutomation(signing());
    const raw = JSON.stringify(await rawRecords());
    expect(raw).not.toContain('pin-4711');
    expect(raw).not.toContain(btoa(String.fromCharCode(...keyBytes)));
    expect(raw).toContain('"reason":"Approved"');
    const step = (await automationStorage.getAutomation(saved.id))!.operations[0]!;
    expect(step.parameters.password).toBe('pin-4711');
    const file = step.parameters.p12File as File;
    expect([file.name, file.type]).toEqual(['me.p12', 'application/x-pkcs12']);
    expect(new Uint8Array(await file.arrayBuffer())).toEqual(keyBytes);
  });

  it('loses both with the key, and reads as no key file at all', async () => {
    const saved = await automationStorage.saveAutomation(signing());
    await new Promise<void>((resolve, reject) => {
      const request = fresh.factory.deleteDatabase(SECRETS_DATABASE);
      request.onsuccess = () => resolve();
      request.onerror = () => reject(request.error);
    });
    const step = (await automationStorage.getAutomation(saved.id))!.operations[0]!;
    expect([step.parameters.password, step.parameters.p12File]).toEqual(['', null]);
  });
});
