import { isAxiosError } from '../../server/httpErrors';

import { translate } from '../../i18n/translate';
import { readBlobText } from '../../lib/readBlob';

async function replyText(data: unknown): Promise<string> {
  if (typeof data === 'string') return data;
  if (typeof Blob !== 'undefined' && data instanceof Blob) return readBlobText(data).catch(() => '');
  if (data && typeof data === 'object') return JSON.stringify(data);
  return '';
}

function messageIn(text: string): string {
  try {
    const parsed: unknown = JSON.parse(text);
    if (parsed && typeof parsed === 'object' && !Array.isArray(parsed)) {
      for (const key of ['detail', 'message', 'error', 'title']) {
        const value = (parsed as Record<string, unknown>)[key];
        if (typeof value === 'string' && value.trim() !== '') return value.trim();
      }
      return '';
    }
  } catch {
    // Not JSON: the text is the message.
  }
  return text.trim();
}

/** Why a save failed: the server's words, then a too-large notice, then the error, then a fallback. */
export async function saveFailureText(error: unknown): Promise<string> {
  const response = isAxiosError(error) ? error.response : undefined;
  if (response) {
    const fromServer = messageIn(await replyText(response.data));
    if (fromServer !== '') return fromServer;
    if (response.status === 413)
      return translate('formFill.fileTooLarge', 'File too large. Try reducing the PDF size first.');
  }
  if (error instanceof Error && error.message !== '') return error.message;
  return translate('formFill.applyFailed', 'Could not apply the changes');
}
