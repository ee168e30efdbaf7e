import './requestOptions';

import type { AxiosRequestConfig } from 'axios';

import { isAxiosError } from './httpErrors';

import { translate } from '../i18n/translate';
import { showToast } from '../ui/toasts/toastStore';
import { readBlobBytes } from '../lib/readBlob';
import { asRecord, bodyAsText, failedFileIds, readReplyBody } from './replyBody';

const AUTH_PAGES = ['/login', '/signup', '/auth/', '/invite/', '/mobile-scanner', '/mobile-sign'];
const LAST_401_REDIRECT_KEY = 'tarnwell_last_401_redirect';
const POST_LOGIN_PATH_KEY = 'tarnwell_post_login_path';
const AUTH_TOKEN_KEY = 'tarnwell_jwt';
const REDIRECT_REPEAT_MS = 10_000;
const DUPLICATE_WINDOW_MS = 1_500;
const MAX_BODY_CHARS = 400;

// Per request address: when the last error that marked files arrived.
const lastMarkingError = new Map<string, number>();

export function resetHttpErrorStateForTests(): void {
  lastMarkingError.clear();
}

export function isGenericMessage(message: string): boolean {
  const text = message.trim();
  if (text === '' || text === '{}' || text === '[]') return true;
  if (/^(request failed|network error)/i.test(text)) return true;
  const status = /^(\d{3})\b/.exec(text)?.[1];
  return status !== undefined && Number(status) >= 400 && Number(status) <= 599;
}

function titleFor(status: number | undefined): string {
  if (status === undefined) return translate('error.networkError', 'Network error');
  if (status >= 500) return translate('error.serverError', 'Server error');
  if (status >= 400) return translate('error.requestError', 'Request error');
  return translate('error.requestFailed', 'Request failed');
}

function requestFallback(): string {
  return translate('error.requestFallback', 'There was an error processing your request.');
}

function isReturnPath(path: string): boolean {
  return (
    path.startsWith('/') &&
    !path.startsWith('//') &&
    !path.startsWith('/\\') &&
    !path.startsWith('/login') &&
    !path.startsWith('/auth/')
  );
}

function storage(kind: 'localStorage' | 'sessionStorage'): Storage | null {
  try {
    return window[kind];
  } catch {
    return null;
  }
}

function handleUnauthorised(config: AxiosRequestConfig | undefined): void {
  const path = window.location.pathname;
  if (config?.skipAuthRedirect || AUTH_PAGES.some((page) => path.includes(page))) {
    console.debug('[httpErrorHandler] Suppressing 401 on auth page:', path);
    return;
  }
  const session = storage('sessionStorage');
  const lastRedirect = Number(session?.getItem(LAST_401_REDIRECT_KEY) ?? 0);
  if (lastRedirect && Date.now() - lastRedirect < REDIRECT_REPEAT_MS) {
    console.warn(
      '[httpErrorHandler] 401 redirect already fired moments ago — suppressing repeat to avoid a login loop:',
      config?.url,
    );
    return;
  }
  const returnPath = `${path}${window.location.search}`;
  const safeReturn = isReturnPath(returnPath) ? returnPath : '/';
  try {
    if (safeReturn === returnPath) session?.setItem(POST_LOGIN_PATH_KEY, returnPath);
    session?.setItem(LAST_401_REDIRECT_KEY, String(Date.now()));
  } catch {
    // Without storage the redirect still happens; only the return path is lost.
  }
  const signedIn = Boolean(storage('localStorage')?.getItem(AUTH_TOKEN_KEY));
  window.location.assign(`/login?${signedIn ? 'expired=true&' : ''}from=${encodeURIComponent(safeReturn)}`);
}

async function unreadableFileNames(data: unknown): Promise<string[]> {
  if (typeof FormData === 'undefined' || !(data instanceof FormData)) return [];
  const unreadable: string[] = [];
  for (const [, value] of data.entries()) {
    if (typeof value === 'string') continue;
    try {
      await readBlobBytes(value.slice(0, 1));
    } catch {
      unreadable.push(value.name || 'file');
    }
  }
  return unreadable;
}

function isMarkingError(status: number | undefined, text: string): boolean {
  return (
    status === 422 ||
    status === 409 ||
    text.includes('Failed files:') ||
    text.toLowerCase().includes('invalid/corrupted file(s)')
  );
}

function truncate(text: string): string {
  return text.length > MAX_BODY_CHARS ? `${text.slice(0, MAX_BODY_CHARS)}…` : text;
}

const KNOWN_SERVER_TEXTS: ReadonlyArray<{ pattern: string; text: () => string }> = [
  {
    pattern: 'pdf contains an encryption dictionary',
    text: () =>
      translate(
        'errors.encryptedPdfMustRemovePassword',
        'This PDF is encrypted. Please unlock it using the Unlock PDF Forms tool.',
      ),
  },
  {
    pattern: 'the pdf document is passworded and either the password was not provided or was incorrect',
    text: () =>
      translate('errors.incorrectPasswordProvided', 'The PDF password is incorrect or not provided.'),
  },
];

/**
 * The client's one failure step: turns a failed request into a notification and
 * marks the files the server named. It only reports; the caller still gets the error.
 */
export async function handleHttpError(error: unknown): Promise<void> {
  const requestError = isAxiosError(error);
  const config: AxiosRequestConfig | undefined = requestError
    ? error.config
    : (error as { config?: AxiosRequestConfig } | null)?.config;
  const response = requestError ? error.response : undefined;
  // Read before any early return: callers showing their own text rely on it.
  const body = response ? await readReplyBody(response) : undefined;
  if (config?.suppressErrorToast) return;

  const status = response?.status;
  if (status === 401) {
    handleUnauthorised(config);
    return;
  }

  let title = titleFor(status);
  const ids = failedFileIds(body);
  let message: string;
  if (!requestError) message = error instanceof Error ? error.message : bodyAsText(error);
  else if (!response) message = '';
  else if (ids.length > 0)
    message = translate('error.failedFiles', 'Failed files: {{ids}}', { ids: ids.join(', ') });
  else {
    const bodyMessage = asRecord(body)?.message;
    message = typeof bodyMessage === 'string' && bodyMessage ? bodyMessage : bodyAsText(body);
  }

  const invalidFiles = () =>
    translate('error.invalidOrCorruptedFiles', 'Process failed due to invalid/corrupted file(s)');
  let text: string;
  if (ids.length > 0) text = invalidFiles();
  else if (status === 422) text = isGenericMessage(message) ? invalidFiles() : message;
  else text = isGenericMessage(message) ? requestFallback() : message;

  if (requestError && !response) {
    const unreadable = await unreadableFileNames(config?.data);
    if (unreadable.length > 0) {
      title = translate('error.unreadableFileTitle', "Couldn't read the file");
      text = translate(
        'error.unreadableFile',
        '{{names}} can no longer be read. It may have been moved, edited or deleted since you opened it. Open it again and try once more.',
        { names: unreadable.join(', ') },
      );
    }
  }

  // One failed run tends to surface twice (the run and its follow-up request):
  // after an error that marked files, the same address stays quiet for a moment.
  const url = config?.url ?? '';
  const bodyText = bodyAsText(body);
  const now = Date.now();
  const lastMarking = lastMarkingError.get(url);
  if (lastMarking !== undefined && now - lastMarking < DUPLICATE_WINDOW_MS) return;
  if (isMarkingError(status, bodyText)) lastMarkingError.set(url, now);

  if (ids.length > 0) {
    window.dispatchEvent(new CustomEvent('files:markError', { detail: { fileIds: ids } }));
  }

  const lowered = bodyText.toLowerCase();
  const known = KNOWN_SERVER_TEXTS.find((entry) => lowered.includes(entry.pattern));
  if (known) {
    showToast({ alertType: 'error', title, body: known.text(), expandable: true });
    return;
  }
  showToast({ alertType: 'error', title, body: truncate(text), expandable: true, isPersistentPopup: false });
}
