import type { AxiosAdapter, InternalAxiosRequestConfig } from 'axios';

import { httpClient } from '../../server/httpClient';
import { resetBackendStatusForTests, setBackendStatus } from '../../server/backendStatus';
import { replyWith } from '../../server/testReplies';
import { resetRecommendationsForTests } from '../framework/recommendationStore';
import { resetEndpointAvailabilityForTests } from '../registry/endpointAvailability';

export interface PostedRequest {
  path: string;
  form: FormData;
}

/**
 * A healthy server for panel tests: endpoint checks say yes, tool posts answer what `reply`
 * gives and are kept in `posted`, a GET whose address holds a key of `answers` gets what
 * that entry settles to (so a test decides when it comes), everything else is not there.
 */
export function installPanelServer(
  reply: (request: PostedRequest) => unknown,
  answers: Record<string, () => Promise<unknown>> = {},
) {
  const posted: PostedRequest[] = [];
  const original = httpClient.defaults.adapter;
  const adapter: AxiosAdapter = (config: InternalAxiosRequestConfig) => {
    const url = config.url ?? '';
    if (url.includes('endpoint-enabled')) return replyWith(200, true)(config);
    const answer = Object.entries(answers).find(([part]) => url.includes(part))?.[1];
    if (config.method === 'get' && answer) return answer().then((value) => replyWith(200, value)(config));
    if (config.method === 'post' && config.data instanceof FormData) {
      const request = { path: url, form: config.data };
      posted.push(request);
      return replyWith(200, reply(request))(config);
    }
    return replyWith(404, null)(config);
  };
  setBackendStatus({ status: 'healthy', baseUrl: 'http://127.0.0.1:9', error: null });
  httpClient.defaults.adapter = adapter;
  resetRecommendationsForTests();
  resetEndpointAvailabilityForTests();
  Object.assign(URL, { createObjectURL: () => 'blob:test/out', revokeObjectURL: () => undefined });
  return {
    posted,
    restore: () => {
      httpClient.defaults.adapter = original;
      resetBackendStatusForTests();
    },
  };
}
