import JSZip from 'jszip';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';

import { httpClient } from '../../server/httpClient';
import { resetBackendStatusForTests, setBackendStatus } from '../../server/backendStatus';
import { replyWith } from '../../server/testReplies';
import { PREFERENCES_KEY } from '../../ui/preferences/preferences';
import { multiFileOperation, singleFileOperation } from '../framework/operationBuilders';
import { executeRun, type RunHost } from './executeRun';
import { unpackZipReply } from './zipReply';

async function zipOf(names: string[]): Promise<Blob> {
  const zip = new JSZip();
  for (const name of names) zip.file(name, `%PDF-1.7 ${name}`);
  return zip.generateAsync({ type: 'blob', mimeType: 'application/zip' });
}

const input = (id: string, name: string) => ({
  fileId: id,
  file: new File(['%PDF-1.7'], name, { type: 'application/pdf' }),
});
const host: RunHost = { markFileError: () => {}, clearFileError: () => {}, reportFailure: () => {} };
const splitLike = singleFileOperation<Record<string, never>>({
  operationType: 'split',
  endpoint: '/api/v1/general/split-pages',
  defaultParameters: {},
  toApiParams: () => ({}),
  responseHandler: unpackZipReply,
});
const mergeLike = multiFileOperation<Record<string, never>>({
  operationType: 'merge',
  endpoint: '/api/v1/general/merge-pdfs',
  defaultParameters: {},
  toApiParams: () => ({}),
});

describe('archive replies', () => {
  const original = httpClient.defaults.adapter;
  beforeEach(() => {
    setBackendStatus({ status: 'healthy', baseUrl: 'http://127.0.0.1:9', error: null });
    localStorage.removeItem(PREFERENCES_KEY);
  });
  afterEach(() => {
    httpClient.defaults.adapter = original;
    resetBackendStatusForTests();
    localStorage.removeItem(PREFERENCES_KEY);
  });

  it.each<[string, Record<string, unknown>, string[]]>([
    ['unpack into new files', {}, ['a_1.pdf', 'a_2.pdf', 'a_3.pdf', 'a_4.pdf']],
    ['stay one archive above the entry limit', { autoUnzipFileLimit: 3 }, ['a.zip']],
    ['stay one archive when unzipping is off', { autoUnzip: false }, ['a.zip']],
  ])('of a per-file tool %s', async (_, preferences, names) => {
    localStorage.setItem(PREFERENCES_KEY, JSON.stringify(preferences));
    httpClient.defaults.adapter = replyWith(200, await zipOf(['a_1.pdf', 'a_2.pdf', 'a_3.pdf', 'a_4.pdf']));
    const outcome = await executeRun(splitLike, {}, [input('a', 'a.pdf')], host);
    expect(outcome.outputs.map((file) => file.name)).toEqual(names);
    expect(outcome).toMatchObject({ successfulInputIds: ['a'], asVersions: false, errorMessage: null });
    // One input giving several files is no version of it.
    expect(outcome.sources.every((source) => source === null)).toBe(names.length > 1);
  });

  it('of a per-file tool that answers with one PDF give that file under the input’s name', async () => {
    httpClient.defaults.adapter = replyWith(200, new Blob(['%PDF-1.7 one'], { type: 'application/pdf' }));
    const outcome = await executeRun(splitLike, {}, [input('a', 'a.pdf')], host);
    expect(outcome.outputs.map((file) => [file.name, file.type])).toEqual([['a.pdf', 'application/pdf']]);
    expect(outcome.sources).toEqual(['a']);
  });

  it('of a whole-batch tool are unpacked without a handler; a PDF reply is not', async () => {
    httpClient.defaults.adapter = replyWith(200, await zipOf(['x.pdf', 'y.pdf', 'z.pdf']), {
      'content-type': 'application/octet-stream',
    });
    const zipped = await executeRun(mergeLike, {}, [input('a', 'a.pdf'), input('b', 'b.pdf')], host);
    expect(zipped.outputs.map((file) => file.name)).toEqual(['x.pdf', 'y.pdf', 'z.pdf']);

    httpClient.defaults.adapter = replyWith(200, new Blob(['%PDF-1.7 merged'], { type: 'application/zip' }));
    const single = await executeRun(mergeLike, {}, [input('a', 'a.pdf'), input('b', 'b.pdf')], host);
    expect(single.outputs.map((file) => [file.name, file.type])).toEqual([['a.pdf', 'application/pdf']]);
  });
});
