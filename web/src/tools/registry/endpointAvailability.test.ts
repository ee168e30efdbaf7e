// @vitest-environment node
import { afterEach, beforeEach, describe, expect, it } from 'vitest';

import { httpClient } from '../../server/httpClient';
import { resetBackendStatusForTests, setBackendStatus } from '../../server/backendStatus';
import { replyWith } from '../../server/testReplies';
import {
  isEndpointEnabled,
  loadEndpointAvailability,
  resetEndpointAvailabilityForTests,
} from './endpointAvailability';

describe('endpoint availability', () => {
  const original = httpClient.defaults.adapter;
  let asked: string[];

  beforeEach(() => {
    resetEndpointAvailabilityForTests();
    setBackendStatus({ status: 'healthy', baseUrl: 'http://127.0.0.1:9', error: null });
    asked = [];
  });
  afterEach(() => {
    httpClient.defaults.adapter = original;
    resetBackendStatusForTests();
  });

  function answer(status: number, data: unknown) {
    const reply = replyWith(status, data);
    httpClient.defaults.adapter = (config) => {
      asked.push(config.url ?? '');
      return reply(config);
    };
  }

  it('asks for the map once per page', async () => {
    answer(200, { 'rotate-pdf': { enabled: false } });
    const [first, second] = await Promise.all([loadEndpointAvailability(), loadEndpointAvailability()]);
    expect(first).toEqual({ 'rotate-pdf': { enabled: false } });
    expect(second).toBe(first);
    expect(asked).toEqual(['/api/v1/config/endpoints-availability']);
  });

  it.each<[number, unknown]>([
    [500, { message: 'down' }],
    [200, 'not a map'],
  ])('reads a %d answer of %j as every endpoint enabled', async (status, data) => {
    answer(status, data);
    expect(await loadEndpointAvailability()).toEqual({});
  });

  it.each<[number, unknown, boolean]>([
    [200, false, false],
    [200, true, true],
    [503, { message: 'down' }, true],
  ])('a panel check answered %d %j reads enabled: %s', async (status, data, enabled) => {
    answer(status, data);
    expect(await isEndpointEnabled('rotate pdf')).toBe(enabled);
    expect(await isEndpointEnabled('rotate pdf')).toBe(enabled);
    expect(asked).toEqual(['/api/v1/config/endpoint-enabled?endpoint=rotate%20pdf']);
  });
});
