import { isAxiosError } from '../../server/httpErrors';

/** The HTTP status of a failed request; undefined when no answer came. */
export function statusOf(error: unknown): number | undefined {
  return isAxiosError(error) ? error.response?.status : undefined;
}

/** The server's own words for a failure, with the status, else the error's text. */
export function serverMessage(error: unknown, fallback: string): string {
  if (isAxiosError(error) && error.response) {
    const data = error.response.data as
      { message?: unknown; error?: unknown; errors?: Array<{ defaultMessage?: unknown }> } | undefined;
    const text =
      (typeof data?.message === 'string' && data.message) ||
      (typeof data?.error === 'string' && data.error) ||
      (typeof data?.errors?.[0]?.defaultMessage === 'string' && data.errors[0].defaultMessage) ||
      '';
    if (text) return `${text} (HTTP ${error.response.status})`;
  }
  if (error instanceof Error && error.message) return error.message;
  return fallback;
}
