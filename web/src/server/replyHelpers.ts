import type { AxiosResponse } from 'axios';

import { isAxiosError } from './httpErrors';

import { translate } from '../i18n/translate';
import { readContentDispositionFilename } from '../lib/contentDisposition';
import { asRecord, bodyAsText, failedFileIds, readReplyBody, replyBodyAsRead, uuidsIn } from './replyBody';

// For callers that show their own errors rather than the central notification.

/**
 * What the server said: a text body, or the `message` of a JSON one (also when
 * the request asked for bytes and the client's failure step has read them).
 */
function serverReason(error: unknown): string {
  const response = isAxiosError(error) ? error.response : undefined;
  if (!response) return '';
  const body = replyBodyAsRead(response);
  const reason = typeof body === 'string' ? body : asRecord(body)?.message;
  return typeof reason === 'string' && reason.trim() !== '' ? reason : '';
}

function ownMessage(error: unknown): string {
  const message = (error as { message?: unknown } | null)?.message;
  return typeof message === 'string' ? message : '';
}

/** The server's reason when it gave one, else the error's message, else the fallback. */
export function errorMessageWithFallback(error: unknown, fallback: string): string {
  return serverReason(error) || ownMessage(error) || fallback;
}

export function errorMessage(error: unknown): string {
  return errorMessageWithFallback(
    error,
    translate('error.requestFallback', 'There was an error processing your request.'),
  );
}

/**
 * For a 422 reply, calls `onFileId` once per file the server named (its
 * `errorFileIds`, else every UUID in the body); answers whether any was named.
 */
export async function markFilesOf422(error: unknown, onFileId: (fileId: string) => void): Promise<boolean> {
  if (!isAxiosError(error) || error.response?.status !== 422) return false;
  const body = await readReplyBody(error.response);
  let ids = failedFileIds(body);
  if (ids.length === 0) ids = uuidsIn(bodyAsText(body));
  const unique = [...new Set(ids)];
  unique.forEach(onFileId);
  return unique.length > 0;
}

/** A wrong or missing password reads as the caller's password text; anything else as the server said it. */
export async function passwordFailureText(
  error: unknown,
  passwordText: string,
  defaultText: string,
): Promise<string> {
  const response = isAxiosError(error) ? error.response : undefined;
  if (response?.status === 500) return passwordText;
  if (response?.status === 400) {
    const data: unknown = response.data;
    const type = typeof Blob !== 'undefined' && data instanceof Blob ? data.type : '';
    const text = typeof data === 'string' ? '' : bodyAsText(await readReplyBody(response));
    if (type.includes('pdf-password') || text.includes('pdf-password') || text.includes('passworded')) {
      return passwordText;
    }
  }
  return serverReason(error) || ownMessage(error) || defaultText;
}

function headerValue(response: Pick<AxiosResponse, 'headers'>, name: string): string | null {
  const headers = response.headers as Record<string, unknown> & { get?: (name: string) => unknown };
  const value =
    typeof headers.get === 'function' ? headers.get(name) : (headers[name] ?? headers[name.toLowerCase()]);
  return typeof value === 'string' ? value : null;
}

/**
 * A file name the server chose, fit to stand as a file name: only its last path
 * segment, without control characters; null when nothing usable remains.
 */
export function replyFileName(response: Pick<AxiosResponse, 'headers'>): string | null {
  const raw = readContentDispositionFilename(headerValue(response, 'content-disposition'));
  if (raw === null) return null;
  // eslint-disable-next-line no-control-regex
  const cleaned = (raw.split(/[\\/]/).pop() ?? '').replace(/[\u0000-\u001f\u007f-\u009f]/g, '').trim();
  return cleaned === '' || cleaned === '.' || cleaned === '..' ? null : cleaned;
}

export type ReplyHandler = (body: Blob, inputs: readonly File[]) => File | File[] | Promise<File | File[]>;

export interface ReplyFileOptions {
  inputs: readonly File[];
  /** Put in front of the input's name when the server names no file. */
  prefix?: string;
  /** Take the name the server gave (default); false always uses prefix and input name. */
  useServerName?: boolean;
  handler?: ReplyHandler;
}

function asBlob(data: unknown, type: string): Blob {
  if (typeof Blob !== 'undefined' && data instanceof Blob) return data;
  if (data instanceof ArrayBuffer || ArrayBuffer.isView(data)) return new Blob([data as BlobPart], { type });
  return new Blob([typeof data === 'string' ? data : JSON.stringify(data ?? '')], { type });
}

/** The files a tool reply stands for. */
export async function filesOfReply(
  response: Pick<AxiosResponse, 'headers' | 'data'>,
  { inputs, prefix = '', handler, useServerName = true }: ReplyFileOptions,
): Promise<File[]> {
  const headerType = headerValue(response, 'content-type') ?? '';
  const body = asBlob(response.data, headerType);
  if (handler) {
    const handled = await handler(body, inputs);
    return Array.isArray(handled) ? handled : [handled];
  }
  const named = useServerName ? replyFileName(response) : null;
  if (named !== null) {
    return [new File([body], named, { type: body.type || headerType || 'application/octet-stream' })];
  }
  const fallbackName = `${prefix}${inputs[0]?.name ?? 'result.pdf'}`;
  return [
    new File([body], fallbackName, {
      type: body.type || 'application/octet-stream',
      lastModified: Date.now(),
    }),
  ];
}
