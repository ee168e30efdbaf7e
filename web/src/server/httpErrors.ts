import type { AxiosError } from 'axios';

/**
 * Whether a failure is the HTTP client's, with the request and any reply. The library's
 * own test is the same mark; this one keeps the library out of the modules that only
 * read failures, so it loads with the first request instead of the first paint.
 */
export function isAxiosError<T = unknown>(error: unknown): error is AxiosError<T> {
  return (
    typeof error === 'object' && error !== null && (error as { isAxiosError?: unknown }).isAxiosError === true
  );
}
