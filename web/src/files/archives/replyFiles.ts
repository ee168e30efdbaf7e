// Naming the files a processing-server reply carries.
import { readContentDispositionFilename } from '../../lib/contentDisposition';

export type ReplyHeaders = Headers | Record<string, unknown> | null | undefined;

export interface ReplyFileOptions {
  /** The tool's inputs; the first one names a reply without a file name. */
  inputFiles?: readonly File[];
  /** Put before the input's name, e.g. "compressed_". */
  prefix?: string;
  /** A tool's own reading of its reply, used instead of the rules below. */
  handler?: (body: Blob, inputFiles: readonly File[]) => Promise<File | File[]>;
}

/** A header's value, looked up without letter case. */
export function headerValue(headers: ReplyHeaders, name: string): string | null {
  if (!headers) return null;
  if (typeof Headers !== 'undefined' && headers instanceof Headers) return headers.get(name);
  const wanted = name.toLowerCase();
  for (const [key, value] of Object.entries(headers)) {
    if (key.toLowerCase() === wanted && value !== undefined && value !== null) return String(value);
  }
  return null;
}

export function filenameFromHeaders(headers: ReplyHeaders): string | null {
  return readContentDispositionFilename(headerValue(headers, 'content-disposition'));
}

/** The name of a reply that carries none: the prefix and the first input's name, else "result.pdf". */
export function fallbackReplyName(inputFiles: readonly File[] = [], prefix = ''): string {
  return `${prefix}${inputFiles[0]?.name ?? 'result.pdf'}`;
}

export async function filesFromReply(
  body: Blob,
  headers: ReplyHeaders,
  options: ReplyFileOptions = {},
): Promise<File[]> {
  const inputs = options.inputFiles ?? [];
  if (options.handler) {
    const handled = await options.handler(body, inputs);
    return Array.isArray(handled) ? handled : [handled];
  }
  const named = filenameFromHeaders(headers);
  if (named) {
    const type = body.type || headerValue(headers, 'content-type') || 'application/octet-stream';
    return [new File([body], named, { type })];
  }
  return [
    new File([body], fallbackReplyName(inputs, options.prefix), {
      type: body.type || 'application/octet-stream',
      lastModified: Date.now(),
    }),
  ];
}
