import './requestOptions';

import axios, { type InternalAxiosRequestConfig } from 'axios';

import { detachFileParts } from './apiClient';
import { bootstrapBackend } from './bootstrapBackend';
import { getBrowserId } from './browserId';
import { handleHttpError } from './handleHttpError';

async function prepareRequest(config: InternalAxiosRequestConfig): Promise<InternalAxiosRequestConfig> {
  try {
    config.baseURL = await bootstrapBackend();
  } catch (error) {
    // Keep the request's own settings with the failure, for the error step.
    throw Object.assign(error instanceof Error ? error : new Error(String(error)), { config });
  }
  if (typeof FormData !== 'undefined' && config.data instanceof FormData) {
    config.data = await detachFileParts(config.data);
  }
  config.headers.set('X-Browser-Id', getBrowserId());
  return config;
}

/** The HTTP library's instance behind `apiClient`, loaded with the first request. */
export const httpClient = axios.create({ withCredentials: true, responseType: 'json' });

httpClient.interceptors.request.use(prepareRequest);
httpClient.interceptors.response.use(undefined, async (error: unknown) => {
  // Reporting must never replace the request's own error.
  await handleHttpError(error).catch((reportError: unknown) =>
    console.error('[httpErrorHandler] could not report a failed request', reportError),
  );
  throw error;
});
