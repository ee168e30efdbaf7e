// @vitest-environment node
import type { InternalAxiosRequestConfig } from 'axios';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';

import { httpClient } from '../../server/httpClient';
import { resetBackendStatusForTests, setBackendStatus } from '../../server/backendStatus';
import { readBlobText } from '../../lib/readBlob';
import { replyWith } from '../../server/testReplies';
import { reportJsonFile, reportSections, runInfoReport } from './infoReport';

const input = (fileId: string, name: string) => ({ fileId, file: new File(['%PDF'], name) });

describe('information report', () => {
  const original = httpClient.defaults.adapter;
  let asked: string[];

  beforeEach(() => {
    setBackendStatus({ status: 'healthy', baseUrl: 'http://127.0.0.1:9', error: null });
    asked = [];
    httpClient.defaults.adapter = (config: InternalAxiosRequestConfig) => {
      const name = ((config.data as FormData).get('fileInput') as File).name;
      asked.push(name);
      if (name === 'bad.pdf') return replyWith(500, new Blob(['{"message":"cannot read"}']))(config);
      return replyWith(200, { BasicInfo: { Pages: 1 }, Metadata: { Title: name } })(config);
    };
  });
  afterEach(() => {
    httpClient.defaults.adapter = original;
    resetBackendStatusForTests();
  });

  it('asks for each file in turn and offers the good reports as a list in response.json', async () => {
    const statuses: string[] = [];
    const { results } = await runInfoReport(
      [input('a', 'a.pdf'), input('b', 'bad.pdf'), input('c', 'c.pdf')],
      { onStatus: (status) => statuses.push(status) },
      () => 1700000000000,
    );
    expect(asked).toEqual(['a.pdf', 'bad.pdf', 'c.pdf']);
    expect(results.map((result) => [result.fileName, result.error, result.summaryGeneratedAt])).toEqual([
      ['a.pdf', null, 1700000000000],
      ['bad.pdf', 'cannot read', 1700000000000],
      ['c.pdf', null, 1700000000000],
    ]);
    expect(statuses).toEqual(['Extracting information...', 'Extraction complete']);
    const json = reportJsonFile(results)!;
    expect(json.name).toBe('response.json');
    const text = await readBlobText(json);
    expect(JSON.parse(text)).toEqual([
      { BasicInfo: { Pages: 1 }, Metadata: { Title: 'a.pdf' } },
      { BasicInfo: { Pages: 1 }, Metadata: { Title: 'c.pdf' } },
    ]);
    expect(text).toContain('\n  {\n    "BasicInfo"');
  });

  it('offers one object for one file and stops before the next file on cancel', async () => {
    const one = await runInfoReport([input('a', 'a.pdf')]);
    expect(JSON.parse(await readBlobText(reportJsonFile(one.results)!))).toMatchObject({
      BasicInfo: { Pages: 1 },
    });
    let cancelled = false;
    const stopped = await runInfoReport([input('a', 'a.pdf'), input('c', 'c.pdf')], {
      onResult: () => {
        cancelled = true;
      },
      isCancelled: () => cancelled,
    });
    expect(stopped.cancelled).toBe(true);
    expect(stopped.results).toHaveLength(1);
  });

  it('finds each section under the first key present, in the fixed order', () => {
    const sections = reportSections({
      SummaryData: 1,
      'Per Page Info': 2,
      Compliance: 3,
      Compliancy: 4,
      'Form Fields': 5,
      Metadata: 6,
      Unrelated: 7,
    });
    expect(sections.map((section) => [section.id, section.value])).toEqual([
      ['metadata', 6],
      ['formFields', 5],
      ['compliance', 4],
      ['perPage', 2],
      ['summary', 1],
    ]);
  });
});
