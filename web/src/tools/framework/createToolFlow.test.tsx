import 'fake-indexeddb/auto';

import { act, cleanup, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';

import { httpClient } from '../../server/httpClient';
import { resetBackendStatusForTests, setBackendStatus } from '../../server/backendStatus';
import { replyWith } from '../../server/testReplies';
import { createToolFlow, type ToolFlowDescription } from './createToolFlow';
import { resetRecommendationsForTests } from './recommendationStore';
import { renderTool } from './toolFlowHarness';
import type { DisabledReason } from './toolFlowRules';
import { useViewScopedFiles } from './useViewScopedFiles';
import { INITIAL_TOOL_STATE, type ToolState } from './useToolState';

interface FlowOptions {
  settingSteps?: number;
  review?: Partial<ToolState> | null;
  endpointEnabled?: boolean;
  paramsValid?: boolean;
  disabledReason?: DisabledReason;
  minFiles?: number;
}

function Flow({ settingSteps = 1, review = null, minFiles = 1, ...button }: FlowOptions) {
  const selectedFiles = useViewScopedFiles();
  const description: ToolFlowDescription = {
    files: { selectedFiles, minFiles },
    steps: Array.from({ length: settingSteps }, (_, index) => ({
      title: `Setting ${index + 1}`,
      content: <span>setting {index + 1}</span>,
    })),
    executeButton: { text: 'Rotate', onClick: () => undefined, testId: 'run', ...button },
    review: {
      isVisible: review !== null,
      operation: { ...INITIAL_TOOL_STATE, ...review, clearError: () => undefined },
      onUndo: () => undefined,
    },
  };
  return <>{createToolFlow(description)}</>;
}

const numbers = () => screen.queryAllByTestId('step-number').map((badge) => Number(badge.textContent));
const runButton = () => screen.getByTestId('run') as HTMLButtonElement;
const textOf = (testId: string) => screen.getByTestId(testId).textContent;
// The reason a disabled run button gives: one styled tooltip, and the same text as its description.
const reasonOf = (button: HTMLButtonElement) => {
  expect(button.title).toBe('');
  return document.getElementById(button.getAttribute('aria-describedby') ?? '')?.textContent;
};
const done = { files: [new File(['%PDF'], 'out.pdf', { type: 'application/pdf' })] };

describe('tool flow', () => {
  const original = httpClient.defaults.adapter;
  beforeEach(() => {
    setBackendStatus({ status: 'healthy', baseUrl: 'http://127.0.0.1:9', error: null });
    httpClient.defaults.adapter = replyWith(404, { message: 'no recommendations here' });
    resetRecommendationsForTests();
  });
  afterEach(() => {
    cleanup();
    httpClient.defaults.adapter = original;
    resetBackendStatusForTests();
  });

  it.each<[string, FlowOptions, number[]]>([
    ['Files and one setting: no numbers', {}, []],
    ['Files and one setting with the review: still none', { review: done }, []],
    ['Files and two settings: 1, 2, 3', { settingSteps: 2 }, [1, 2, 3]],
    ['Files, two settings and the review: 1 to 4', { settingSteps: 2, review: done }, [1, 2, 3, 4]],
  ])('%s', async (_, options, expected) => {
    const view = renderTool(<Flow {...options} />);
    await view.addPdfs('a.pdf');
    expect(numbers()).toEqual(expected);
  });

  it.each<[string, FlowOptions, boolean, string]>([
    ['no file', {}, false, 'Add a file to get started.'],
    [
      'endpoint off comes before no file',
      { endpointEnabled: false },
      false,
      'This tool is unavailable on your server.',
    ],
    ['too few files', { minFiles: 2 }, true, 'Add a file to get started.'],
    ['invalid settings', { paramsValid: false }, true, 'Fill in the required settings.'],
    [
      'a reason of the tool comes first',
      { disabledReason: 'viewerMode', paramsValid: false },
      true,
      'Switch to the file editor to select multiple files.',
    ],
  ])('disabled with %s', async (_, options, withFile, reason) => {
    const view = renderTool(<Flow {...options} />);
    if (withFile) await view.addPdfs('a.pdf');
    expect(runButton().disabled).toBe(true);
    expect(reasonOf(runButton())).toBe(reason);
  });

  it('waits for a healthy server before it runs', async () => {
    setBackendStatus({ status: 'starting', baseUrl: null, error: null });
    const view = renderTool(<Flow />);
    await view.addPdfs('a.pdf');
    expect(runButton().disabled).toBe(true);
    expect(reasonOf(runButton())).toBe('Backend starting up...');
    act(() => setBackendStatus({ status: 'healthy', baseUrl: 'http://127.0.0.1:9', error: null }));
    expect(runButton().disabled).toBe(false);
  });

  it('states the scope: this file in the viewer, the count elsewhere', async () => {
    const view = renderTool(<Flow />);
    await view.addPdfs('a.pdf', 'b.pdf', 'c.pdf');
    act(() => {
      view.probe().navigation.setWorkbench('viewer');
      view.probe().frame.setActiveFileIndex(1);
    });
    expect(runButton().textContent).toBe('Rotate (this file)');
    expect(textOf('execute-scope-note')).toBe('Only applying to: b.pdf');
    expect(textOf('files-step-summary')).toBe('✓ b.pdf');

    const ids = view.probe().selectors.getAllFileIds();
    act(() => {
      view.probe().navigation.setWorkbench('fileEditor');
      view.probe().actions.setSelectedFiles([ids[0]!, ids[2]!]);
    });
    expect(runButton().textContent).toBe('Rotate (2 files)');
    expect(screen.queryByTestId('execute-scope-note')).toBeNull();
    expect(textOf('files-step-summary')).toBe('✓ 2 files');

    act(() => view.probe().actions.setSelectedFiles([]));
    expect(textOf('execute-scope-note')).toBe('Select files in Active Files to run this tool');
  });

  it.each<[string, string, Record<string, { enabled: boolean }>, string[]]>([
    ['the fixed list, of the tools that exist', 'merge', {}, ['compress', 'split']],
    ['never the current tool', 'compress', {}, ['split']],
    [
      'never an unavailable tool',
      'merge',
      { 'split-pages': { enabled: false }, 'split-pdf-by-sections': { enabled: false } },
      ['compress'],
    ],
  ])('suggests after a run: %s', async (_, current, availability, expected) => {
    const view = renderTool(<Flow review={done} />, { endpointAvailability: availability });
    await view.addPdfs('a.pdf');
    act(() => view.probe().navigation.setSelectedTool(current as 'merge'));
    const list = await screen.findByTestId('suggested-tools');
    expect(within(list).queryByText('Edit your new file(s)')).not.toBeNull();
    const suggested = [...list.querySelectorAll('[data-suggested-tool]')].map((item) =>
      item.getAttribute('data-suggested-tool'),
    );
    expect(suggested).toEqual(expected);
  });
});
