import type { ToolId } from '../toolRegistry/toolIds';
import type { ToolAvailabilityMap, ToolRegistryEntry } from '../toolRegistry/types';
import { DEFAULT_WORKBENCH, isCustomWorkbench, type WorkbenchType } from '../navigation/workbench';

export type LeftPanelView = 'toolPicker' | 'toolContent';

export interface ToolSelectState {
  selectedTool: ToolId | null;
  workbench: WorkbenchType;
  /** The flag or the registered checker, read now. */
  hasUnsavedChanges: boolean;
  previewImportPending: boolean;
}

export interface ToolSelectInputs {
  getToolById: (id: string) => ToolRegistryEntry | null;
  availability: ToolAvailabilityMap;
  forced: boolean;
}

/** What choosing a tool does: nothing, wait for the user, finish a preview first, or select. */
export type ToolSelectPlan =
  | { kind: 'ignore' }
  | { kind: 'defer' }
  | { kind: 'finishPreviewFirst' }
  | {
      kind: 'select';
      toolId: ToolId | null;
      /** The new workbench, or null to keep the current one. */
      workbench: WorkbenchType | null;
      readerMode: boolean;
      /** The tool panel's view, or null to keep it. */
      leftPanelView: LeftPanelView | null;
    };

// Reading and the page editor work on the files alone, so they stay usable
// even when the server reports their endpoints off.
const ALWAYS_SELECTABLE = new Set<string>(['read', 'multiTool']);

export function planToolSelect(state: ToolSelectState, id: string, inputs: ToolSelectInputs): ToolSelectPlan {
  const entry = inputs.getToolById(id);
  const knownId = entry ? (id as ToolId) : null;
  if (
    !inputs.forced &&
    knownId &&
    !ALWAYS_SELECTABLE.has(id) &&
    inputs.availability[knownId]?.available === false
  ) {
    return { kind: 'ignore' };
  }
  if (state.hasUnsavedChanges && state.selectedTool !== null && state.selectedTool !== knownId) {
    return { kind: 'defer' };
  }
  if (state.previewImportPending) return { kind: 'finishPreviewFirst' };

  const overCustom = isCustomWorkbench(state.workbench);
  if (id === 'read') {
    return {
      kind: 'select',
      toolId: knownId,
      workbench: overCustom ? DEFAULT_WORKBENCH : 'viewer',
      readerMode: true,
      leftPanelView: null,
    };
  }
  if (id === 'multiTool') {
    return {
      kind: 'select',
      toolId: knownId,
      workbench: overCustom ? DEFAULT_WORKBENCH : 'pageEditor',
      readerMode: false,
      leftPanelView: 'toolPicker',
    };
  }
  return {
    kind: 'select',
    toolId: knownId,
    workbench: overCustom ? DEFAULT_WORKBENCH : (entry?.workbench ?? null),
    readerMode: false,
    leftPanelView: 'toolContent',
  };
}
