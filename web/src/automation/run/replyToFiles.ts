import type { AxiosResponse } from 'axios';

import { readBlobBytes } from '../../lib/readBlob';
import { replyFileName } from '../../server/replyHelpers';
import { isZipReply, unpackArchive } from '../../tools/run/zipReply';

export interface ReplyContext {
  /** The server path, for the empty-reply text. */
  endpoint: string;
  inputs: readonly File[];
  /** Put in front of output names (the last step's); empty for the others. */
  prefix: string;
  preserveBackendFilename: boolean;
  /** The path answers with a PDF: anything else it sends is an error page. */
  expectsPdf: boolean;
}

const PDF_MAGIC = '%PDF-';
const PDF_SEARCH_BYTES = 1024;

async function looksLikePdf(body: Blob): Promise<boolean> {
  const head = new Uint8Array(await readBlobBytes(body.slice(0, PDF_SEARCH_BYTES)));
  let text = '';
  for (const byte of head) text += String.fromCharCode(byte);
  return text.includes(PDF_MAGIC);
}

function header(response: Pick<AxiosResponse, 'headers'>, name: string): string | null {
  const headers = response.headers as Record<string, unknown> & { get?: (name: string) => unknown };
  const value = typeof headers.get === 'function' ? headers.get(name) : headers[name];
  return typeof value === 'string' ? value : null;
}

function withoutLeadingPart(name: string): string {
  const underscore = name.indexOf('_');
  return underscore === -1 ? name : name.slice(underscore + 1);
}

async function archiveFiles(body: Blob, context: ReplyContext): Promise<File[]> {
  const archive = new File([body], `response_${Date.now()}.zip`, { type: 'application/zip' });
  const files = await unpackArchive(archive, 'always');
  if (files[0] === archive || !context.prefix || context.preserveBackendFilename) return files;
  return files.map(
    (file) =>
      new File([file], `${context.prefix}${withoutLeadingPart(file.name)}`, {
        type: file.type,
        lastModified: file.lastModified,
      }),
  );
}

/** The files one reply stands for; a reply that cannot be one fails with why. */
export async function replyToFiles(
  response: Pick<AxiosResponse, 'headers' | 'data'>,
  context: ReplyContext,
): Promise<File[]> {
  const contentType = header(response, 'content-type');
  const body: Blob = response.data instanceof Blob ? response.data : new Blob([response.data as BlobPart]);
  if (body.size === 0) throw new Error(`${context.endpoint} returned an empty output`);
  if (await isZipReply(body, contentType)) return archiveFiles(body, context);
  if (context.expectsPdf && !(await looksLikePdf(body))) throw new Error('Response is not a valid PDF');
  const serverName = context.preserveBackendFilename ? replyFileName(response) : null;
  const name = serverName ?? `${context.prefix}${context.inputs[0]?.name ?? 'result.pdf'}`;
  return [new File([body], name, { type: body.type || contentType || 'application/octet-stream' })];
}
