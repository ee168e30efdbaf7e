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
import RotatePanel from './Panel';

/** The server: the endpoint check says yes, the rotate path answers a PDF, the rest is not there. */
const server: AxiosAdapter = (config) => {
  const url = config.url ?? '';
  if (url.includes('endpoint-enabled')) return replyWith(200, true)(config);
  if (url.endsWith('/rotate-pdf')) {
    return replyWith(200, new Blob(['%PDF-1.4 turned'], { type: 'application/pdf' }))(config);
  }
  return replyWith(404, null)(config);
};

describe('Rotate panel', () => {
  const original = httpClient.defaults.adapter;
  beforeEach(() => {
    setBackendStatus({ status: 'healthy', baseUrl: 'http://127.0.0.1:9', error: null });
    httpClient.defaults.adapter = server;
    resetRecommendationsForTests();
    resetEndpointAvailabilityForTests();
    Object.assign(URL, { createObjectURL: () => 'blob:test/out', revokeObjectURL: () => undefined });
  });
  afterEach(() => {
    cleanup();
    httpClient.defaults.adapter = original;
    resetBackendStatusForTests();
  });

  it('turns by the buttons and the arrow keys, showing the angle sent', async () => {
    const view = renderTool(<RotatePanel />);
    await view.addPdfs('a.pdf');
    const angle = () => screen.getByTestId('rotate-angle').textContent;
    expect(angle()).toBe('0°');
    fireEvent.click(screen.getByRole('button', { name: 'Rotate Anticlockwise' }));
    fireEvent.click(screen.getByRole('button', { name: 'Rotate Anticlockwise' }));
    expect(angle()).toBe('180°');
    fireEvent.keyDown(window, { key: 'ArrowRight' });
    fireEvent.keyDown(window, { key: 'ArrowRight' });
    fireEvent.keyDown(window, { key: 'ArrowRight' });
    expect(angle()).toBe('90°');
  });

  it('runs to a new version with Undo, and Undo brings the original back', async () => {
    const view = renderTool(<RotatePanel />);
    const [input] = await view.addPdfs('report.pdf');
    fireEvent.click(screen.getByRole('button', { name: 'Rotate Clockwise' }));
    const run = screen.getByTestId('rotate-submit') as HTMLButtonElement;
    await waitFor(() => expect(run.disabled).toBe(false));
    await act(async () => {
      fireEvent.click(run);
    });
    expect((await screen.findByTestId('result-name')).textContent).toBe('report.pdf');
    // The download is offered once the outputs are in the workbench.
    await screen.findByTestId('review-download');
    const [output] = view.probe().selectors.getTarnwellFileStubs();
    expect(output).toMatchObject({ name: 'report.pdf', versionNumber: 2, parentFileId: input!.fileId });

    await act(async () => {
      fireEvent.click(screen.getByTestId('review-undo'));
    });
    await waitFor(() => expect(screen.queryByTestId('review-step')).toBeNull());
    expect(view.probe().selectors.getAllFileIds()).toEqual([input!.fileId]);
    expect(screen.getByTestId('rotate-angle').textContent).toBe('90°');
  });
});
