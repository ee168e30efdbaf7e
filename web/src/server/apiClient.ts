import type { AxiosInstance } from 'axios';

import { copyFilePart } from '../lib/copyFilePart';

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

// The HTTP library is some sixty modules the first paint does not need: no request can
// leave before the server has started, and each request waits for that anyway.
let loading: Promise<AxiosInstance> | null = null;

/** The client itself (`httpClient`), loading it on first use. */
function loadApiClient(): Promise<AxiosInstance> {
  loading ??= import('./httpClient').then(
    (module) => module.httpClient,
    (error: unknown) => {
      // A failed fetch of its code is tried again by the next request.
      loading = null;
      throw error;
    },
  );
  return loading;
}

type Method = 'request' | 'get' | 'delete' | 'head' | 'options' | 'post' | 'put' | 'patch';

function later<M extends Method>(method: M): AxiosInstance[M] {
  const call = (...args: unknown[]) =>
    loadApiClient().then((client) => (client[method] as (...args: unknown[]) => unknown)(...args));
  return call as AxiosInstance[M];
}

/** The one HTTP client of the front end for the processing server. */
export const apiClient = {
  request: later('request'),
  get: later('get'),
  delete: later('delete'),
  head: later('head'),
  options: later('options'),
  post: later('post'),
  put: later('put'),
  patch: later('patch'),
};
