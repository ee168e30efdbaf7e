// @vitest-environment node
import { afterEach, beforeEach, expect, it, vi } from 'vitest';

import { openDatabase } from './connectionManager';
import { RETRY_DATABASE_CONFIG } from './databases';
import { getRetryRecord } from './retryRecords';
import { useFreshIndexedDb } from './storeTestSupport';

let fresh: ReturnType<typeof useFreshIndexedDb>;
beforeEach(() => {
  fresh = useFreshIndexedDb();
  vi.spyOn(console, 'info').mockImplementation(() => undefined);
});
afterEach(() => {
  vi.restoreAllMocks();
  fresh.restore();
});

it('reads retry records with defaults and ignores blank ids and incomplete records', async () => {
  const database = await openDatabase(RETRY_DATABASE_CONFIG);
  await new Promise<void>((resolve) => {
    const transaction = database.transaction('retryPayloads', 'readwrite');
    const store = transaction.objectStore('retryPayloads');
    store.put({
      fileId: 'full',
      operation: 'compress',
      endpoint: '/api/v1/misc/compress-pdf',
      recordedAt: 7,
    });
    store.put({ fileId: 'partial', operation: 'compress' });
    transaction.oncomplete = () => resolve();
  });
  expect(await getRetryRecord('full')).toEqual({
    operation: 'compress',
    endpoint: '/api/v1/misc/compress-pdf',
    params: {},
    fileIds: ['full'],
    multiFile: false,
    errorCode: null,
    replayUnfaithful: true,
    recordedAt: 7,
  });
  expect(await getRetryRecord('partial')).toBeNull();
  expect(await getRetryRecord('  ')).toBeNull();
  expect(await getRetryRecord('missing')).toBeNull();
});
