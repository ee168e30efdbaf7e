import 'fake-indexeddb/auto';

import { act, cleanup, fireEvent, screen, waitFor } from '@testing-library/react';
import type { AxiosAdapter } from 'axios';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';

import { httpClient } from '../../server/httpClient';
import { resetBackendStatusForTests, setBackendStatus } from '../../server/backendStatus';
import { replyWith } from '../../server/testReplies';
import { resetRecommendationsForTests } from '../framework/recommendationStore';
import { renderTool } from '../framework/toolFlowHarness';
import { resetEndpointAvailabilityForTests } from '../registry/endpointAvailability';
import ConvertPanel from './Panel';

describe('Convert panel', () => {
  const original = httpClient.defaults.adapter;
  let posted: Array<{ url: string; files: string[] }>;

  beforeEach(() => {
    posted = [];
    setBackendStatus({ status: 'healthy', baseUrl: 'http://127.0.0.1:9', error: null });
    resetRecommendationsForTests();
    resetEndpointAvailabilityForTests();
    Object.assign(URL, { createObjectURL: () => 'blob:test/out', revokeObjectURL: () => undefined });
    const server: AxiosAdapter = (config) => {
      const url = config.url ?? '';
      if (url.includes('endpoint-enabled')) return replyWith(200, true)(config);
      if (url.includes('endpoints-availability')) return replyWith(200, {})(config);
      if (url.startsWith('/api/v1/convert/')) {
        const files = (config.data as FormData).getAll('fileInput').map((part) => (part as File).name);
        posted.push({ url, files });
        return replyWith(200, new Blob(['%PDF-1.4 converted'], { type: 'application/pdf' }))(config);
      }
      return replyWith(404, null)(config);
    };
    httpClient.defaults.adapter = server;
  });
  afterEach(() => {
    cleanup();
    httpClient.defaults.adapter = original;
    resetBackendStatusForTests();
  });

  // The viewer scopes a tool to its one active file; the file editor hands it the selection.
  function inFileEditor(view: ReturnType<typeof renderTool>) {
    act(() => view.probe().navigation.restoreWorkbench('fileEditor'));
  }

  async function convert(view: ReturnType<typeof renderTool>) {
    const run = screen.getByTestId('convert-submit') as HTMLButtonElement;
    await waitFor(() => expect(run.disabled).toBe(false), { timeout: 60_000 });
    await act(async () => {
      fireEvent.click(run);
    });
    await waitFor(
      () =>
        expect(
          view
            .probe()
            .selectors.getFiles()
            .every((file) => file.name.endsWith('.pdf')),
        ).toBe(true),
      {
        timeout: 60_000,
      },
    );
  }

  // A run makes thumbnails and page data for each output: slow on a loaded machine, so the waits are long.
  it(
    'detects DOCX to PDF and sends three files as three requests, giving three PDFs',
    { timeout: 150_000 },
    async () => {
      const view = renderTool(<ConvertPanel />);
      await view.addPdfs('a.v1.docx', 'a.v2.docx', 'c.docx');
      inFileEditor(view);
      await convert(view);
      expect(posted).toEqual([
        { url: '/api/v1/convert/file/pdf', files: ['a.v1.docx'] },
        { url: '/api/v1/convert/file/pdf', files: ['a.v2.docx'] },
        { url: '/api/v1/convert/file/pdf', files: ['c.docx'] },
      ]);
      expect(
        view
          .probe()
          .selectors.getFiles()
          .map((file) => file.name)
          .sort(),
      ).toEqual(['a.v1.pdf', 'a.v2.pdf', 'c.pdf']);
    },
  );

  it('combines three PNG files in one request that consumes them all', { timeout: 150_000 }, async () => {
    const view = renderTool(<ConvertPanel />);
    await view.addPdfs('a.png', 'b.png', 'c.png');
    inFileEditor(view);
    await convert(view);
    expect(posted).toEqual([{ url: '/api/v1/convert/img/pdf', files: ['a.png', 'b.png', 'c.png'] }]);
    expect(
      view
        .probe()
        .selectors.getFiles()
        .map((file) => file.name),
    ).toEqual(['converted_files.pdf']);
  });
});
