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

/** Answers each request with the next adapter of the list; the last one repeats. */
export function replyInTurn(...adapters: AxiosAdapter[]): AxiosAdapter {
  let next = 0;
  return (config) => {
    const adapter = adapters[Math.min(next, adapters.length - 1)];
    next += 1;
    if (!adapter) return Promise.reject(new Error('replyInTurn needs at least one adapter'));
    return adapter(config);
  };
}

/** A multipart body as [name, value] pairs; file parts read as "<file name>". */
export function formEntries(form: FormData): Array<[string, string]> {
  return [...form.entries()].map(([name, value]) => [
    name,
    typeof value === 'string' ? value : `<${(value as File).name}>`,
  ]);
}
