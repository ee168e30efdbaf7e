import { plainParameters } from '../params';
import type { AutomationOperation, AutomationRecord, NewAutomation } from '../types';
import { AUTOMATIONS_STORE, OPEN_FAILED, inStore, openAutomations } from './database';
import { opener, sealer } from './sealing';
import { holdsOpenSecrets, holdsSealedSecrets, openSecrets, sealSecrets } from './stepSecrets';

export const STORAGE_FAILURES = {
  open: OPEN_FAILED,
  notInitialized: 'Database not initialized',
  save: 'Failed to save automation',
  update: 'Failed to update automation',
  get: 'Failed to get automation',
  getAll: 'Failed to get automations',
  delete: 'Failed to delete automation',
} as const;

function randomBase36(length: number): string {
  const values = crypto.getRandomValues(new Uint8Array(length));
  return [...values].map((value) => (value % 36).toString(36)).join('');
}

export function newAutomationId(now = Date.now()): string {
  return `automation-${now}-${randomBase36(9)}`;
}

function asOperation(step: AutomationOperation | string): AutomationOperation {
  if (typeof step === 'string') return { operation: step, parameters: {} };
  return { operation: String(step.operation), parameters: plainParameters(step.parameters) };
}

async function withDatabase<T>(failure: string, work: (database: IDBDatabase) => Promise<T>): Promise<T> {
  let database: IDBDatabase;
  try {
    database = await openAutomations();
  } catch (error) {
    console.error('[automationStorage]', STORAGE_FAILURES.open, error);
    throw new Error(STORAGE_FAILURES.open);
  }
  try {
    return await work(database);
  } catch (error) {
    console.error('[automationStorage]', failure, error);
    throw new Error(failure);
  } finally {
    database.close();
  }
}

async function sealedRecord(record: AutomationRecord): Promise<AutomationRecord> {
  const operations = record.operations.map(asOperation);
  if (!operations.some(holdsOpenSecrets)) return { ...record, operations };
  const sealing = await sealer();
  for (const step of operations) await sealSecrets(step, sealing);
  return { ...record, operations };
}

async function openedRecords(records: AutomationRecord[]): Promise<AutomationRecord[]> {
  const opened = records.map((record) => ({
    ...record,
    operations: (record.operations ?? []).map(asOperation),
  }));
  if (!opened.some((record) => record.operations.some(holdsSealedSecrets))) return opened;
  const open = await opener();
  for (const record of opened) for (const step of record.operations) await openSecrets(step, open);
  return opened;
}

function matches(record: AutomationRecord, text: string): boolean {
  const needle = text.toLowerCase();
  const contains = (value: unknown) => typeof value === 'string' && value.toLowerCase().includes(needle);
  return (
    contains(record.name) ||
    contains(record.description) ||
    record.operations.some((step) => contains(typeof step === 'string' ? step : step.operation))
  );
}

/** The saved automations of this browser profile. */
export const automationStorage = {
  async saveAutomation(automation: NewAutomation): Promise<AutomationRecord> {
    const now = new Date().toISOString();
    const record: AutomationRecord = {
      ...automation,
      id: newAutomationId(),
      createdAt: now,
      updatedAt: now,
    };
    return withDatabase(STORAGE_FAILURES.save, async (database) => {
      const stored = await sealedRecord(record);
      await inStore(database, AUTOMATIONS_STORE, 'readwrite', (store) => store.add(stored));
      return { ...record, operations: record.operations.map(asOperation) };
    });
  },

  async updateAutomation(automation: AutomationRecord): Promise<AutomationRecord> {
    const record: AutomationRecord = { ...automation, updatedAt: new Date().toISOString() };
    return withDatabase(STORAGE_FAILURES.update, async (database) => {
      const stored = await sealedRecord(record);
      await inStore(database, AUTOMATIONS_STORE, 'readwrite', (store) => store.put(stored));
      return { ...record, operations: record.operations.map(asOperation) };
    });
  },

  async getAutomation(id: string): Promise<AutomationRecord | null> {
    return withDatabase(STORAGE_FAILURES.get, async (database) => {
      const record = await inStore<AutomationRecord | undefined>(
        database,
        AUTOMATIONS_STORE,
        'readonly',
        (store) => store.get(id),
      );
      if (!record) return null;
      const [opened] = await openedRecords([record]);
      return opened ?? null;
    });
  },

  async getAllAutomations(): Promise<AutomationRecord[]> {
    return withDatabase(STORAGE_FAILURES.getAll, async (database) => {
      const records = await inStore<AutomationRecord[]>(database, AUTOMATIONS_STORE, 'readonly', (store) =>
        store.getAll(),
      );
      const opened = await openedRecords(records);
      return opened.sort((a, b) => (a.createdAt < b.createdAt ? 1 : a.createdAt > b.createdAt ? -1 : 0));
    });
  },

  async deleteAutomation(id: string): Promise<void> {
    await withDatabase(STORAGE_FAILURES.delete, (database) =>
      inStore(database, AUTOMATIONS_STORE, 'readwrite', (store) => store.delete(id)),
    );
  },

  async searchAutomations(text: string): Promise<AutomationRecord[]> {
    const all = await this.getAllAutomations();
    if (text.trim() === '') return all;
    return all.filter((record) => matches(record, text));
  },
};

export type AutomationStorage = typeof automationStorage;
