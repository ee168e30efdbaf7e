import { readBlobText } from '../lib/readBlob';

const UUID_PATTERN = /[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}/gi;

export function uuidsIn(text: string): string[] {
  return [...new Set(text.match(UUID_PATTERN) ?? [])];
}

function parseJsonOr(text: string): unknown {
  try {
    return JSON.parse(text);
  } catch {
    return text;
  }
}

/** A reply body as text or parsed JSON; binary bodies are read as text first. */
export async function normaliseBody(data: unknown): Promise<unknown> {
  if (typeof Blob !== 'undefined' && data instanceof Blob) {
    try {
      return parseJsonOr(await readBlobText(data));
    } catch {
      return '';
    }
  }
  // Tagged rather than instanceof: buffers may come from another realm (a worker, a frame).
  if (Object.prototype.toString.call(data) === '[object ArrayBuffer]') {
    return parseJsonOr(new TextDecoder().decode(new Uint8Array(data as ArrayBuffer)));
  }
  if (ArrayBuffer.isView(data)) {
    return parseJsonOr(
      new TextDecoder().decode(new Uint8Array(data.buffer, data.byteOffset, data.byteLength)),
    );
  }
  if (typeof data === 'string') return parseJsonOr(data);
  return data;
}

// A binary body can be read only asynchronously: the client's failure step reads
// each failed reply once and keeps the result, so the callers that later turn
// the error into a text (synchronously) see the same body the notification showed.
const bodiesRead = new WeakMap<object, Promise<unknown>>();
const bodiesKnown = new WeakMap<object, unknown>();

/** A failed reply's body, normalised, read at most once per reply. */
export function readReplyBody(response: { data?: unknown }): Promise<unknown> {
  let pending = bodiesRead.get(response);
  if (!pending) {
    pending = normaliseBody(response.data).then((body) => {
      bodiesKnown.set(response, body);
      return body;
    });
    bodiesRead.set(response, pending);
  }
  return pending;
}

/** The body `readReplyBody` gave for this reply, else the reply's data as it came. */
export function replyBodyAsRead(response: { data?: unknown }): unknown {
  return bodiesKnown.has(response) ? bodiesKnown.get(response) : response.data;
}

export function asRecord(body: unknown): Record<string, unknown> | null {
  return body && typeof body === 'object' && !Array.isArray(body) ? (body as Record<string, unknown>) : null;
}

/** The failed-file ids of a body: its `errorFileIds`, else every UUID of a text body. */
export function failedFileIds(body: unknown): string[] {
  const record = asRecord(body);
  if (record && Array.isArray(record.errorFileIds)) {
    return record.errorFileIds.filter((id): id is string => typeof id === 'string');
  }
  return typeof body === 'string' ? uuidsIn(body) : [];
}

export function bodyAsText(body: unknown): string {
  if (body === undefined || body === null) return '';
  if (typeof body === 'string') return body;
  try {
    return JSON.stringify(body);
  } catch {
    return String(body);
  }
}
