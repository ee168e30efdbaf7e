import './requestOptions';

import axios, { type InternalAxiosRequestConfig } from 'axios';

import { copyFilePart } from '../lib/copyFilePart';

import { bootstrapBackend } from './bootstrapBackend';
import { getBrowserId } from './browserId';
import { handleHttpError } from './handleHttpError';

/**
 * Replaces file parts by in-memory copies, so a file that changes or vanishes on
 * disk while the upload runs cannot break the request half-way.
 */
export async function detachFileParts(data: FormData): Promise<FormData> {
  const entries = [...data.entries()];
  if (!entries.some(([, value]) => typeof value !== 'string')) return data;
  const copy = new FormData();
  for (const [name, value] of entries) {
    if (typeof value === 'string') copy.append(name, value);
    else {
      // No file name argument: that would wrap the part in yet another File.
      copy.append(name, await copyFilePart(value));
    }
  }
  return copy;
}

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

/** The one HTTP client of the front end for the processing server. */
export const apiClient = axios.create({ withCredentials: true, responseType: 'json' });

apiClient.interceptors.request.use(prepareRequest);
apiClient.interceptors.response.use(undefined, async (error: unknown) => {
  // Reporting must never replace the request's own error.
  await handleHttpError(error).catch((reportError: unknown) =>
    console.error('[httpErrorHandler] could not report a failed request', reportError),
  );
  throw error;
});
