// @vitest-environment node
import type { AxiosAdapter } from 'axios';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';

import { httpClient } from '../../server/httpClient';
import { resetBackendStatusForTests, setBackendStatus } from '../../server/backendStatus';
import { replyWith } from '../../server/testReplies';
import { loadRecommendations, recordToolUsage, resetRecommendationsForTests } from './recommendationStore';

describe('recommendations and usage records against the server', () => {
  const original = httpClient.defaults.adapter;
  let requests: Array<{ method: string; url: string; params?: unknown; data?: unknown }>;
  let statuses: number[];

  beforeEach(() => {
    resetRecommendationsForTests();
    setBackendStatus({ status: 'healthy', baseUrl: 'http://127.0.0.1:9', error: null });
    requests = [];
    statuses = [];
    const adapter: AxiosAdapter = (config) => {
      requests.push({
        method: config.method ?? '',
        url: config.url ?? '',
        params: config.params,
        data: typeof config.data === 'string' ? JSON.parse(config.data) : config.data,
      });
      const status = statuses.shift() ?? 200;
      return replyWith(
        status,
        status === 200 ? { recommendations: [{ toolKey: 'compress', score: 2 }] } : {},
      )(config);
    };
    httpClient.defaults.adapter = adapter;
  });
  afterEach(() => {
    httpClient.defaults.adapter = original;
    resetBackendStatusForTests();
  });

  it('asks once per tool while fresh, and again after a recorded run', async () => {
    expect(await loadRecommendations('rotate')).toEqual([{ toolKey: 'compress', score: 2 }]);
    await loadRecommendations('rotate');
    expect(requests.map((request) => request.params)).toEqual([{ limit: 12, currentTool: 'rotate' }]);

    recordToolUsage('rotate', [{ fileId: 'a', toolHistory: ['merge'] }], ['b']);
    await new Promise<void>((resolve) => setTimeout(resolve, 0));
    expect(requests[1]).toMatchObject({
      method: 'post',
      url: '/api/v1/proprietary/ui-data/tool-recommendations/usage',
      data: { toolKey: 'rotate', priorChains: [['merge']] },
    });
    await loadRecommendations('rotate');
    expect(requests).toHaveLength(3);
  });

  it('stops asking after a 404 before any success, and posts no usage then', async () => {
    statuses = [404];
    expect(await loadRecommendations(null)).toEqual([]);
    expect(requests[0]!.params).toEqual({ limit: 12 });
    recordToolUsage('rotate', [], ['b']);
    expect(await loadRecommendations('split')).toEqual([]);
    expect(requests).toHaveLength(1);
  });
});
