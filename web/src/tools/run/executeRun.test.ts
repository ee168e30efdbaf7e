import { AxiosError, type AxiosAdapter, type InternalAxiosRequestConfig } from 'axios';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';

import { apiClient } from '../../server/apiClient';
import { httpClient } from '../../server/httpClient';
import { errorMessageWithFallback } from '../../server/replyHelpers';
import { resetBackendStatusForTests, setBackendStatus } from '../../server/backendStatus';
import { resetHttpErrorStateForTests } from '../../server/handleHttpError';
import { noReply, replyInTurn, replyWith } from '../../server/testReplies';
import { customOperation, multiFileOperation } from '../framework/operationBuilders';
import { mergeOperationConfig } from '../merge/operation';
import { rotateOperationConfig } from '../rotate/operation';
import { executeRun, type RunHost } from './executeRun';
import type { RunInput } from './runInput';

const A = '11111111-2222-4333-8444-555555555551';
const B = '11111111-2222-4333-8444-555555555552';
const C = '11111111-2222-4333-8444-555555555553';

const pdf = (fileId: string, name: string, content = '%PDF-1.7'): RunInput => ({
  fileId,
  file: new File([content], name, { type: 'application/pdf' }),
});
const ok = (text = '%PDF out') => replyWith(200, new Blob([text], { type: 'application/pdf' }));

describe('a tool run', () => {
  const original = httpClient.defaults.adapter;
  let marks: string[];
  let reports: Array<{ operation: string; fileIds: string[] }>;
  let host: RunHost;

  beforeEach(() => {
    resetHttpErrorStateForTests();
    setBackendStatus({ status: 'healthy', baseUrl: 'http://127.0.0.1:9', error: null });
    marks = [];
    reports = [];
    host = {
      markFileError: (id) => marks.push(`mark ${id}`),
      clearFileError: (id) => marks.push(`clear ${id}`),
      reportFailure: ({ operation, fileIds }) => reports.push({ operation, fileIds }),
    };
  });
  afterEach(() => {
    httpClient.defaults.adapter = original;
    resetBackendStatusForTests();
  });

  const answer = (...adapters: AxiosAdapter[]) => {
    httpClient.defaults.adapter = replyInTurn(...adapters);
  };

  it('makes versions of every input of a per-file run', async () => {
    answer(ok('one'), ok('two'));
    const outcome = await executeRun(
      rotateOperationConfig,
      { angle: 90 },
      [pdf(A, 'a.pdf'), pdf(B, 'b.pdf')],
      host,
    );
    expect(outcome).toMatchObject({
      sources: [A, B],
      successfulInputIds: [A, B],
      asVersions: true,
      errorMessage: null,
    });
    expect(marks).toEqual([`clear ${A}`, `clear ${B}`]);
    expect(reports).toEqual([]);
  });

  it('marks and reports the input that failed in the middle, keeping the others', async () => {
    answer(ok(), replyWith(500, 'boom'), ok());
    const outcome = await executeRun(
      rotateOperationConfig,
      { angle: 90 },
      [pdf(A, 'a.pdf'), pdf(B, 'b.pdf'), pdf(C, 'c.pdf')],
      host,
    );
    expect(outcome).toMatchObject({ sources: [A, C], successfulInputIds: [A, C], asVersions: true });
    expect(marks).toEqual([`mark ${B}`, `clear ${A}`, `mark ${B}`, `clear ${C}`]);
    expect(reports).toEqual([{ operation: 'rotate', fileIds: [B] }]);
  });

  it('fails with the tool text and reports every input when all fail', async () => {
    answer(replyWith(500, { message: 'x' }));
    const outcome = await executeRun(
      { ...rotateOperationConfig, getErrorMessage: () => 'An error occurred while rotating the PDF.' },
      { angle: 90 },
      [pdf(A, 'a.pdf'), pdf(B, 'b.pdf')],
      host,
    );
    expect(outcome).toMatchObject({
      outputs: [],
      errorMessage: 'An error occurred while rotating the PDF.',
      status: '',
    });
    expect(reports).toEqual([{ operation: 'rotate', fileIds: [A, B] }]);
  });

  it('counts an empty 200 as that input failing', async () => {
    answer(replyWith(200, new Blob([])));
    const outcome = await executeRun(rotateOperationConfig, { angle: 90 }, [pdf(A, 'a.pdf')], host);
    expect(outcome.errorMessage).toBe('Failed to process all files: a.pdf');
  });

  it('marks zero-byte inputs and runs the rest', async () => {
    answer(ok());
    const outcome = await executeRun(
      rotateOperationConfig,
      { angle: 90 },
      [pdf(A, 'a.pdf', ''), pdf(B, 'b.pdf')],
      host,
    );
    expect(outcome.successfulInputIds).toEqual([B]);
    expect(marks[0]).toBe(`mark ${A}`);
    expect(
      (await executeRun(rotateOperationConfig, { angle: 90 }, [pdf(A, 'a.pdf', '')], host)).errorMessage,
    ).toBe('No valid files to process');
    expect((await executeRun(rotateOperationConfig, { angle: 90 }, [], host)).errorMessage).toBe(
      'No file loaded',
    );
  });

  it('marks the files a 422 names and changes nothing else', async () => {
    const multi = multiFileOperation<Record<string, never>>({
      operationType: 'merge',
      endpoint: '/api/v1/general/merge-pdfs',
      defaultParameters: {},
      toApiParams: () => ({}),
    });
    answer(replyWith(422, new Blob([JSON.stringify({ errorFileIds: [B] })], { type: 'application/json' })));
    const outcome = await executeRun(multi, {}, [pdf(A, 'a.pdf'), pdf(B, 'b.pdf')], host);
    expect(outcome).toMatchObject({
      outputs: [],
      status: 'Process failed due to invalid/corrupted file(s)',
      errorMessage: null,
    });
    expect(marks).toEqual([`mark ${B}`]);
    expect(reports).toEqual([]);
  });

  // One request for all inputs asks for bytes, so the server's reason comes back binary.
  const postingProcessor = customOperation<Record<string, never>>({
    operationType: 'convert',
    endpoint: null,
    defaultParameters: {},
    customProcessor: async () => {
      await apiClient.post('/api/v1/convert/pdf/img', new FormData(), { responseType: 'blob' });
      return { files: [] };
    },
    getErrorMessage: (error) => errorMessageWithFallback(error, 'The conversion failed.'),
  });
  const json = (value: unknown) => new Blob([JSON.stringify(value)], { type: 'application/json' });
  it.each([
    ['a merge', mergeOperationConfig, 'a JSON body', json({ message: 'Merging is off' }), 'Merging is off'],
    ['a merge', mergeOperationConfig, 'a text body', new Blob(['Out of disk space']), 'Out of disk space'],
    [
      'a merge',
      mergeOperationConfig,
      'bytes',
      new TextEncoder().encode('Too many files').buffer,
      'Too many files',
    ],
    [
      'a merge',
      mergeOperationConfig,
      'JSON without a message',
      json({ status: 500 }),
      'Request failed with status code 500',
    ],
    ['a custom run', postingProcessor, 'a JSON body', json({ message: 'No converter' }), 'No converter'],
    [
      'a custom run',
      postingProcessor,
      'a blank body',
      new Blob(['  ']),
      'Request failed with status code 500',
    ],
  ])("%s refused with %s says the server's reason", async (_, config, _body, body, expected) => {
    answer(replyWith(500, body));
    const outcome = await executeRun(
      config as typeof mergeOperationConfig,
      { removeDigitalSignature: false, generateTableOfContents: false },
      [pdf(A, 'a.pdf'), pdf(B, 'b.pdf')],
      host,
    );
    expect(outcome).toMatchObject({ outputs: [], status: '', errorMessage: expected });
    expect(reports).toEqual([{ operation: config.operationType, fileIds: [A, B] }]);
  });

  it('names inputs that can no longer be read when no reply came', async () => {
    answer(noReply);
    const broken = pdf(A, 'gone.pdf');
    Object.defineProperty(broken.file, 'slice', {
      value: () => ({ arrayBuffer: () => Promise.reject(new Error('NotReadableError')) }),
    });
    const multi = multiFileOperation<Record<string, never>>({
      operationType: 'merge',
      endpoint: '/api/v1/general/merge-pdfs',
      defaultParameters: {},
      toApiParams: () => ({}),
      buildFormData: () => new FormData(),
    });
    const outcome = await executeRun(multi, {}, [broken], host);
    expect(outcome.errorMessage).toBe(
      'gone.pdf can no longer be read. It may have been moved, edited or deleted since you opened it. Open it again and try once more.',
    );
  });

  it('drops what finished when file 2 of 3 is cancelled, reporting nothing', async () => {
    const controller = new AbortController();
    answer(ok(), (config: InternalAxiosRequestConfig) => {
      controller.abort();
      return Promise.reject(new AxiosError('canceled', AxiosError.ERR_CANCELED, config));
    });
    const outcome = await executeRun(
      rotateOperationConfig,
      { angle: 90 },
      [pdf(A, 'a.pdf'), pdf(B, 'b.pdf'), pdf(C, 'c.pdf')],
      host,
      controller.signal,
    );
    expect(outcome).toMatchObject({ outputs: [], errorMessage: 'Operation was cancelled' });
    expect(reports).toEqual([]);
  });

  it('makes new files of a custom run whose outputs match no input', async () => {
    const custom = customOperation<Record<string, never>>({
      operationType: 'extractPages',
      endpoint: null,
      defaultParameters: {},
      customProcessor: async () => ({
        files: [{ file: new File(['x'], 'pages.pdf') }, { file: new File(['y'], 'more.pdf') }],
      }),
    });
    const outcome = await executeRun(custom, {}, [pdf(A, 'a.pdf'), pdf(B, 'b.pdf'), pdf(C, 'c.pdf')], host);
    expect(outcome).toMatchObject({ sources: [null, null], successfulInputIds: [], asVersions: false });
  });

  it('runs a tool that works in the page while no server is installed', async () => {
    setBackendStatus({
      status: 'unhealthy',
      baseUrl: null,
      error: 'No backend JAR found in libs directory.',
      notInstalled: true,
    });
    const local = customOperation<Record<string, never>>({
      operationType: 'adjustContrast',
      endpoint: null,
      defaultParameters: {},
      customProcessor: async (_parameters, inputs) => ({
        files: inputs.map((input) => ({
          file: new File(['x'], input.file.name),
          sourceFileId: input.fileId,
        })),
      }),
    });
    const outcome = await executeRun(local, {}, [pdf(A, 'a.pdf')], host);
    expect(outcome.errorMessage).toBeNull();
    expect(outcome.outputs.map((file) => file.name)).toEqual(['a.pdf']);
  });
});
