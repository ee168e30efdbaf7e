import { AxiosError, type AxiosAdapter, type InternalAxiosRequestConfig } from 'axios';

/** An adapter that answers every request with the given status and body. */
export function replyWith(status: number, data: unknown, headers: Record<string, string> = {}): AxiosAdapter {
  return (config: InternalAxiosRequestConfig) => {
    const response = { status, statusText: '', data, headers, config };
    if (status < 300) return Promise.resolve(response);
    return Promise.reject(
      new AxiosError(`Request failed with status code ${status}`, 'ERR_BAD_RESPONSE', config, {}, response),
    );
  };
}

/** An adapter whose requests never get a reply. */
export const noReply: AxiosAdapter = (config) =>
  Promise.reject(new AxiosError('Network Error', 'ERR_NETWORK', config, {}));
