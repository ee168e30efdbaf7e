/**
 * How a run turns one server reply into output files. A panel reads a reply
 * the tool's way (its handler, its prefix); an automation step reads every
 * reply alike, since its files go on to the next step.
 */
import type { AxiosResponse } from 'axios';

import { readBlobBytes } from '../../lib/readBlob';
import { filesOfReply, replyFileName } from '../../server/replyHelpers';
import type { ToolOperationConfig } from '../framework/operationBuilders';
import { pathProducesPdf } from './producesPdf';
import { archiveOf, isZipReply, unpackArchive, type Unzip } from './zipReply';

export type Reply = Pick<AxiosResponse, 'headers' | 'data'>;
export type ReplyReader = (response: Reply, inputs: readonly File[]) => Promise<File[]>;

/**
 * 'tool': the tool's reply handler when it has one, else one file named with
 * its `filePrefix`. `{ prefix }`: handlers aside, an empty reply or an error
 * page where a PDF belongs fails, an archive is unpacked and its files renamed
 * after `prefix`, anything else is one file named `prefix` + the input's name.
 */
export type ReplyReading = 'tool' | { prefix: string };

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

interface PlainContext {
  /** The server path, for the empty-reply text. */
  endpoint: string;
  prefix: string;
  preserveBackendFilename: boolean;
  /** The path answers with a PDF: anything else it sends is an error page. */
  expectsPdf: boolean;
  unzip: Unzip;
}

async function unpackedRenamed(body: Blob, context: PlainContext): Promise<File[]> {
  const archive = new File([body], `response_${Date.now()}.zip`, { type: 'application/zip' });
  const files = await unpackArchive(archive, context.unzip);
  if (files[0] === archive || !context.prefix || context.preserveBackendFilename) return files;
  return files.map(
    (file) =>
      new File([file], `${context.prefix}${withoutLeadingPart(file.name)}`, {
        type: file.type,
        lastModified: file.lastModified,
      }),
  );
}

async function plainReply(response: Reply, inputs: readonly File[], context: PlainContext): Promise<File[]> {
  const contentType = header(response, 'content-type');
  const body: Blob = response.data instanceof Blob ? response.data : new Blob([response.data as BlobPart]);
  if (body.size === 0) throw new Error(`${context.endpoint} returned an empty output`);
  if (await isZipReply(body, contentType)) return unpackedRenamed(body, context);
  if (context.expectsPdf && !(await looksLikePdf(body))) throw new Error('Response is not a valid PDF');
  const serverName = context.preserveBackendFilename ? replyFileName(response) : null;
  const name = serverName ?? `${context.prefix}${inputs[0]?.name ?? 'result.pdf'}`;
  return [new File([body], name, { type: body.type || contentType || 'application/octet-stream' })];
}

/** A multi-file tool without a handler: an archive is unpacked, else the body is one PDF. */
async function multiFileReply(
  response: Reply,
  inputs: readonly File[],
  filePrefix: string,
  unzip: Unzip,
): Promise<File[]> {
  const body = response.data as Blob;
  if (await isZipReply(body, header(response, 'content-type')))
    return unpackArchive(archiveOf(body, inputs), unzip);
  return [
    new File([body], `${filePrefix}${inputs[0]?.name || 'document.pdf'}`, {
      type: 'application/pdf',
    }),
  ];
}

/** The reader of one run's replies, for a tool, its parameters and the path they go to. */
export function replyReader<P>(
  config: ToolOperationConfig<P>,
  parameters: P,
  endpoint: string | null,
  reading: ReplyReading,
  unzip: Unzip,
): ReplyReader {
  const preserveBackendFilename = Boolean(config.preserveBackendFilename);
  if (reading !== 'tool') {
    const context: PlainContext = {
      endpoint: endpoint ?? '',
      prefix: reading.prefix,
      preserveBackendFilename,
      unzip,
      expectsPdf:
        endpoint !== null && pathProducesPdf(endpoint, parameters as Readonly<Record<string, unknown>>),
    };
    return (response, inputs) => plainReply(response, inputs, context);
  }
  if (config.toolType === 'multiFile' && !config.responseHandler)
    return (response, inputs) => multiFileReply(response, inputs, config.filePrefix ?? '', unzip);
  return toolReplyReader(config);
}

/** The tool's own reading of a reply: its handler, else one file under its prefix or the server's name. */
export function toolReplyReader(
  config: Pick<ToolOperationConfig<unknown>, 'filePrefix' | 'responseHandler' | 'preserveBackendFilename'>,
): ReplyReader {
  return (response, inputs) =>
    filesOfReply(response, {
      inputs,
      prefix: config.filePrefix,
      handler: config.responseHandler,
      useServerName: Boolean(config.preserveBackendFilename),
    });
}
