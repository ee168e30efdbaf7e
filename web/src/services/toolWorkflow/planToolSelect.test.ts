// @vitest-environment node
import { describe, expect, it } from 'vitest';

import { createToolRegistryFixture } from '../../testing/toolRegistryFixture';
import type { ToolAvailabilityMap, ToolRegistry } from '../toolRegistry/types';
import type { WorkbenchType } from '../navigation/workbench';
import { planToolSelect, type ToolSelectState } from './planToolSelect';

const registry: ToolRegistry = createToolRegistryFixture();
const getToolById = (id: string) => registry[id as keyof ToolRegistry] ?? null;
const off: ToolAvailabilityMap = {
  compress: { available: false, reason: 'disabledByAdmin' },
  read: { available: false, reason: 'disabledByAdmin' },
  multiTool: { available: false, reason: 'missingDependency' },
};
const base: ToolSelectState = {
  selectedTool: null,
  workbench: 'viewer',
  hasUnsavedChanges: false,
  previewImportPending: false,
};
const at = (workbench: WorkbenchType, extra: Partial<ToolSelectState> = {}) => ({
  ...base,
  workbench,
  ...extra,
});

describe('planToolSelect', () => {
  it.each([
    ['an unavailable tool is ignored', base, 'compress', false, { kind: 'ignore' }],
    [
      'a forced unavailable tool is selected',
      base,
      'compress',
      true,
      {
        kind: 'select',
        toolId: 'compress',
        workbench: null,
        readerMode: false,
        leftPanelView: 'toolContent',
      },
    ],
    [
      'read stays selectable and turns reader mode on',
      at('fileEditor'),
      'read',
      false,
      { kind: 'select', toolId: 'read', workbench: 'viewer', readerMode: true, leftPanelView: null },
    ],
    [
      'multiTool stays selectable and opens the page editor',
      base,
      'multiTool',
      false,
      {
        kind: 'select',
        toolId: 'multiTool',
        workbench: 'pageEditor',
        readerMode: false,
        leftPanelView: 'toolPicker',
      },
    ],
    [
      'over a custom workbench the default one returns',
      at('custom:compare'),
      'merge',
      false,
      {
        kind: 'select',
        toolId: 'merge',
        workbench: 'viewer',
        readerMode: false,
        leftPanelView: 'toolContent',
      },
    ],
    [
      'multiTool over a custom workbench goes to the default one',
      at('custom:compare'),
      'multiTool',
      false,
      {
        kind: 'select',
        toolId: 'multiTool',
        workbench: 'viewer',
        readerMode: false,
        leftPanelView: 'toolPicker',
      },
    ],
    [
      'a tool with its own workbench opens it',
      base,
      'pdfTextEditor',
      false,
      {
        kind: 'select',
        toolId: 'pdfTextEditor',
        workbench: 'custom:pdfTextEditor',
        readerMode: false,
        leftPanelView: 'toolContent',
      },
    ],
    [
      'an unknown id selects no tool',
      base,
      'noSuchTool',
      false,
      { kind: 'select', toolId: null, workbench: null, readerMode: false, leftPanelView: 'toolContent' },
    ],
    [
      'unsaved changes under another tool wait for the user',
      at('viewer', { selectedTool: 'merge', hasUnsavedChanges: true }),
      'split',
      false,
      { kind: 'defer' },
    ],
    [
      'unsaved changes with no tool selected do not wait',
      at('viewer', { hasUnsavedChanges: true }),
      'split',
      false,
      { kind: 'select', toolId: 'split', workbench: null, readerMode: false, leftPanelView: 'toolContent' },
    ],
    [
      'a pending preview import is finished first',
      at('viewer', { previewImportPending: true }),
      'split',
      false,
      { kind: 'finishPreviewFirst' },
    ],
  ] as const)('%s', (_name, state, id, forced, plan) => {
    expect(planToolSelect(state, id, { getToolById, availability: off, forced })).toEqual(plan);
  });
});
