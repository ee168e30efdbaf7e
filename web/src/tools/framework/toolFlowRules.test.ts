// @vitest-environment node
import { describe, expect, it } from 'vitest';

import {
  executeDisabledReason,
  numberFlowSteps,
  scopedButtonText,
  type ExecuteButtonState,
} from './toolFlowRules';

describe('step numbers', () => {
  it.each<[string, boolean[], boolean, Array<number | null>, boolean]>([
    ['Files and one setting', [true], false, [1, 2, null], false],
    ['Files and one setting, review shown', [true], true, [1, 2, 3], false],
    ['Files and two settings', [true, true], false, [1, 2, 3, null], true],
    ['Files and two settings, review shown', [true, true], true, [1, 2, 3, 4], true],
    ['a hidden setting takes no number', [false, true], true, [1, null, 2, 3], false],
  ])('%s', (_, settings, review, numbers, shown) => {
    const result = numberFlowSteps({ filesVisible: true, settingsVisible: settings, reviewVisible: review });
    expect([result.files, ...result.settings, result.review]).toEqual(numbers);
    expect(result.showNumbers).toBe(shown);
  });

  it('shows numbers when forced', () => {
    expect(
      numberFlowSteps({
        filesVisible: true,
        settingsVisible: [],
        reviewVisible: false,
        forceStepNumbers: true,
      }).showNumbers,
    ).toBe(true);
  });
});

describe('execute button', () => {
  const ready: ExecuteButtonState = {
    endpointEnabled: true,
    selectedCount: 1,
    minFiles: 1,
    paramsValid: true,
    workbenchIds: 1,
    loadedFiles: 1,
  };

  it.each<[string, Partial<ExecuteButtonState>, string | null]>([
    ['ready', {}, null],
    ['own reason first', { disabledReason: 'viewerMode', endpointEnabled: false }, 'viewerMode'],
    ['endpoint before files', { endpointEnabled: false, selectedCount: 0 }, 'endpointUnavailable'],
    ['files before parameters', { selectedCount: 0, paramsValid: false }, 'noFiles'],
    ['parameters', { paramsValid: false }, 'invalidParams'],
    [
      'loading files replace other reasons',
      { paramsValid: false, workbenchIds: 3, loadedFiles: 1 },
      'filesLoading',
    ],
    [
      'but not the endpoint',
      { endpointEnabled: false, workbenchIds: 3, loadedFiles: 1 },
      'endpointUnavailable',
    ],
    ['too few for the tool', { selectedCount: 1, minFiles: 2 }, 'noFiles'],
  ])('%s', (_, change, reason) => {
    expect(executeDisabledReason({ ...ready, ...change })).toBe(reason);
  });

  it.each<[string, Parameters<typeof scopedButtonText>[0], { label: string; note: string | null }]>([
    [
      'three files in the viewer',
      {
        text: 'Rotate',
        workbench: 'viewer',
        workbenchFileCount: 3,
        selectedCount: 3,
        activeFileName: 'b.pdf',
        reason: null,
      },
      { label: 'Rotate (this file)', note: 'Only applying to: b.pdf' },
    ],
    [
      'two selected in the file editor',
      { text: 'Rotate', workbench: 'fileEditor', workbenchFileCount: 3, selectedCount: 2, reason: null },
      { label: 'Rotate (2 files)', note: null },
    ],
    [
      'none selected in the file editor',
      { text: 'Rotate', workbench: 'fileEditor', workbenchFileCount: 3, selectedCount: 0, reason: null },
      { label: 'Rotate', note: 'Select files in Active Files to run this tool' },
    ],
    [
      'hints switched off',
      {
        text: 'Rotate',
        workbench: 'viewer',
        workbenchFileCount: 3,
        selectedCount: 3,
        disableScopeHints: true,
        reason: null,
      },
      { label: 'Rotate', note: null },
    ],
  ])('%s', (_, input, expected) => {
    expect(scopedButtonText(input)).toEqual(expected);
  });
});
