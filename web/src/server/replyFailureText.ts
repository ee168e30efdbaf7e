import { isAxiosError } from './httpErrors';

import { readBlobText } from '../lib/readBlob';

const MAX_TEXT = 2000;

function fromJson(text: string): string | null {
  try {
    const parsed: unknown = JSON.parse(text);
    if (parsed && typeof parsed === 'object' && !Array.isArray(parsed)) {
      const record = parsed as Record<string, unknown>;
      for (const key of ['message', 'error', 'detail']) {
        const value = record[key];
        if (typeof value === 'string' && value.trim() !== '') return value.trim();
      }
    }
  } catch {
    // Not JSON: the text itself is the message.
  }
  return null;
}

/**
 * A failed request's text for a tool that reads its replies as bytes: the
 * server's JSON `message` (or `error`, `detail`), else the reply body as text,
 * else the error's own message, else the fallback. Shown as plain text only.
 */
export async function failureText(error: unknown, fallback: string): Promise<string> {
  const data: unknown = isAxiosError(error) ? error.response?.data : undefined;
  let text = '';
  if (typeof data === 'string') text = data;
  else if (typeof Blob !== 'undefined' && data instanceof Blob)
    text = await readBlobText(data).catch(() => '');
  else if (data && typeof data === 'object') text = JSON.stringify(data);
  text = text.trim();
  if (text !== '') return (fromJson(text) ?? text).slice(0, MAX_TEXT);
  const own = error instanceof Error ? error.message : '';
  return own || fallback;
}
