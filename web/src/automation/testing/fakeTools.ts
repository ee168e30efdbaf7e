import JSZip from 'jszip';
import type { AxiosAdapter, InternalAxiosRequestConfig } from 'axios';

import { httpClient } from '../../server/httpClient';
import { resetBackendStatusForTests, setBackendStatus } from '../../server/backendStatus';
import { replyWith } from '../../server/testReplies';
import { addPasswordOperationConfig } from '../../tools/addPassword/operation';
import {
  customOperation,
  multiFileOperation,
  singleFileOperation,
} from '../../tools/framework/operationBuilders';
import type { AutomationRegistry } from '../types';

type P = Record<string, unknown>;
const fields = (parameters: P) =>
  Object.fromEntries(
    Object.entries(parameters).filter(([, value]) => typeof value !== 'object' || value === null),
  ) as Record<string, string | number | boolean>;

/** A handful of tools of each kind, enough to drive chains without the real registry. */
export const FAKE_REGISTRY: AutomationRegistry = {
  sanitize: {
    name: 'Sanitise',
    subcategoryId: 'documentSecurity',
    automationSettings: null,
    operationConfig: singleFileOperation<P>({
      operationType: 'sanitize',
      endpoint: '/api/v1/security/sanitize-pdf',
      defaultParameters: { removeJavaScript: true },
      toApiParams: fields,
    }),
  },
  compress: {
    name: 'Compress',
    subcategoryId: 'general',
    automationSettings: 'form',
    operationConfig: singleFileOperation<P>({
      operationType: 'compress',
      endpoint: '/api/v1/misc/compress-pdf',
      defaultParameters: { compressionLevel: 5 },
      validateParams: (parameters) => Number(parameters.compressionLevel) > 0,
      toApiParams: fields,
    }),
  },
  ocr: {
    name: 'OCR',
    subcategoryId: 'general',
    automationSettings: 'form',
    operationConfig: singleFileOperation<P>({
      operationType: 'ocr',
      endpoint: '/api/v1/misc/ocr-pdf',
      defaultParameters: { sidecar: false },
      toApiParams: fields,
    }),
  },
  merge: {
    name: 'Merge',
    subcategoryId: 'general',
    automationSettings: null,
    operationConfig: multiFileOperation<P>({
      operationType: 'merge',
      endpoint: '/api/v1/general/merge-pdfs',
      defaultParameters: {},
      toApiParams: fields,
    }),
  },
  split: {
    name: 'Split',
    subcategoryId: 'pageFormatting',
    automationSettings: 'form',
    operationConfig: singleFileOperation<P>({
      operationType: 'split',
      endpoint: '/api/v1/general/split-pages',
      defaultParameters: { pages: '1' },
      toApiParams: fields,
    }),
  },
  autoRename: {
    name: 'Auto Rename',
    subcategoryId: 'automation',
    automationSettings: null,
    operationConfig: singleFileOperation<P>({
      operationType: 'autoRename',
      endpoint: '/api/v1/misc/auto-rename',
      defaultParameters: {},
      preserveBackendFilename: true,
      toApiParams: fields,
    }),
  },
  convert: {
    name: 'Convert',
    subcategoryId: 'general',
    automationSettings: 'form',
    operationConfig: singleFileOperation<P>({
      operationType: 'convert',
      endpoint: (parameters) =>
        parameters.toExtension === 'pdfa' ? '/api/v1/convert/pdf/pdfa' : '/api/v1/convert/pdf/img',
      defaultParameters: { toExtension: 'pdfa' },
      toApiParams: fields,
    }),
  },
  reverse: {
    name: 'Reverse names',
    subcategoryId: 'advancedFormatting',
    automationSettings: null,
    operationConfig: customOperation<P>({
      operationType: 'reverse',
      endpoint: null,
      defaultParameters: {},
      customProcessor: (_parameters, inputs) =>
        Promise.resolve({
          files: inputs.map(({ file }) => ({ file: new File([file], [...file.name].reverse().join('')) })),
        }),
    }),
  },
  nothing: {
    name: 'Nothing',
    subcategoryId: 'advancedFormatting',
    automationSettings: null,
    operationConfig: customOperation<P>({
      operationType: 'nothing',
      endpoint: null,
      defaultParameters: {},
      customProcessor: () => Promise.resolve({ files: [] }),
    }),
  },
  addPassword: {
    name: 'Add Password',
    subcategoryId: 'documentSecurity',
    automationSettings: 'form',
    operationConfig: addPasswordOperationConfig,
  },
};

export interface Posted {
  path: string;
  fields: Array<[string, string]>;
}

export interface Reply {
  status?: number;
  data: Blob | string;
  headers?: Record<string, string>;
}

export const pdfReply = (text = '%PDF-1.7 out', headers: Record<string, string> = {}): Reply => ({
  data: new Blob([text], { type: 'application/pdf' }),
  headers: { 'content-type': 'application/pdf', ...headers },
});

export async function zipReply(entries: Record<string, string>): Promise<Reply> {
  const zip = new JSZip();
  for (const [name, text] of Object.entries(entries)) zip.file(name, text);
  const bytes = await zip.generateAsync({ type: 'uint8array' });
  return {
    data: new Blob([bytes as BlobPart], { type: 'application/zip' }),
    headers: { 'content-type': 'application/zip' },
  };
}

/** The stand-in for the processing server: answers each post by path, and keeps what it got. */
export function installFakeServer(answer: (path: string, posted: Posted) => Reply) {
  const posted: Posted[] = [];
  const original = httpClient.defaults.adapter;
  const adapter: AxiosAdapter = (config: InternalAxiosRequestConfig) => {
    const form = config.data as FormData;
    const request: Posted = {
      path: config.url ?? '',
      fields: [...form.entries()].map(([name, value]) => [
        name,
        typeof value === 'string' ? value : `<${(value as File).name}>`,
      ]),
    };
    posted.push(request);
    const reply = answer(request.path, request);
    return replyWith(reply.status ?? 200, reply.data, reply.headers ?? {})(config);
  };
  setBackendStatus({ status: 'healthy', baseUrl: 'http://127.0.0.1:9', error: null });
  httpClient.defaults.adapter = adapter;
  return {
    posted,
    restore: () => {
      httpClient.defaults.adapter = original;
      resetBackendStatusForTests();
    },
  };
}

export const inputPdf = (name: string) => new File(['%PDF-1.7 in'], name, { type: 'application/pdf' });
