import { isAxiosError } from '../../server/httpErrors';

import { translate } from '../../i18n/translate';
import { apiClient } from '../../server/apiClient';
import { readBlobText } from '../../lib/readBlob';
import { replyFileName } from '../model/enginesAdapter';

export const REMOVE_PASSWORD_PATH = '/api/v1/security/remove-password';

/** Asks the server for an unprotected copy of a PDF. */
export async function requestPasswordRemoval(file: File, password: string): Promise<File> {
  const form = new FormData();
  form.append('password', password.trim());
  form.append('fileInput', file);
  const reply = await apiClient.post<Blob>(REMOVE_PASSWORD_PATH, form, {
    responseType: 'blob',
    suppressErrorToast: true,
  });
  const body = reply.data;
  if (!(body instanceof Blob) || body.size === 0) {
    throw new Error(translate('removePassword.noFile', 'Password removal did not produce a file.'));
  }
  const header = reply.headers['content-disposition'] as string | undefined;
  const name = replyFileName(header, file.name);
  return new File([body], name, { type: body.type || 'application/pdf', lastModified: Date.now() });
}

async function replyText(data: unknown): Promise<string> {
  if (typeof data === 'string') return data;
  if (typeof Blob !== 'undefined' && data instanceof Blob) return readBlobText(data).catch(() => '');
  if (data && typeof data === 'object') return JSON.stringify(data);
  return '';
}

function messageOfBody(text: string): string {
  try {
    const parsed = JSON.parse(text) as { message?: unknown; error?: unknown };
    if (typeof parsed.message === 'string' && parsed.message) return parsed.message;
    if (typeof parsed.error === 'string' && parsed.error) return parsed.error;
  } catch {
    // Plain text reply.
  }
  return text;
}

/** What the prompt shows for a failed unlock. */
export async function unlockErrorMessage(error: unknown): Promise<string> {
  const incorrect = translate('removePassword.incorrect', 'Incorrect password');
  if (isAxiosError(error) && error.response) {
    const { status, data } = error.response;
    const text = await replyText(data);
    if (status === 500) return incorrect;
    if (status === 400 && /pdf-password|passworded/i.test(text)) return incorrect;
    const message = messageOfBody(text).trim();
    if (message) return message;
  }
  if (error instanceof Error && error.message) return error.message;
  return translate('removePassword.failed', 'An error occurred while removing the password from the PDF.');
}
