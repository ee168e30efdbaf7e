import type { ToolId } from '../toolRegistry/toolIds';
import { DEFAULT_WORKBENCH, isCustomWorkbench, type WorkbenchType } from './workbench';

/** A navigation held back by unsaved changes: a workbench change, or any action. */
export type PendingNavigation =
  | { kind: 'workbench'; workbench: WorkbenchType; toolId?: ToolId | null }
  | { kind: 'action'; run: () => void };

export interface NavigationState {
  workbench: WorkbenchType;
  selectedTool: ToolId | null;
  hasUnsavedChanges: boolean;
  pendingNavigation: PendingNavigation | null;
  showNavigationWarning: boolean;
}

export const INITIAL_NAVIGATION_STATE: NavigationState = {
  workbench: DEFAULT_WORKBENCH,
  selectedTool: null,
  hasUnsavedChanges: false,
  pendingNavigation: null,
  showNavigationWarning: false,
};

/** `unsaved` is the caller's reading of the flag and the registered checker at dispatch time. */
export type NavigationAction =
  | { type: 'setWorkbench'; workbench: WorkbenchType; unsaved: boolean }
  | { type: 'setToolAndWorkbench'; toolId: ToolId | null; workbench: WorkbenchType; unsaved: boolean }
  | { type: 'restoreWorkbench'; workbench: WorkbenchType }
  | { type: 'setSelectedTool'; toolId: ToolId | null }
  | { type: 'setHasUnsavedChanges'; value: boolean }
  | { type: 'defer'; run: () => void }
  | { type: 'confirm' }
  | { type: 'cancel' }
  | { type: 'clearToolSelection' };

/** Workbenches whose edits can be lost by leaving them. */
export function isGuardedWorkbench(workbench: WorkbenchType): boolean {
  return (
    workbench === 'pageEditor' ||
    workbench === 'viewer' ||
    workbench === 'signing' ||
    isCustomWorkbench(workbench)
  );
}

function hold(state: NavigationState, pending: PendingNavigation): NavigationState {
  return { ...state, hasUnsavedChanges: true, pendingNavigation: pending, showNavigationWarning: true };
}

function applyWorkbench(
  state: NavigationState,
  workbench: WorkbenchType,
  toolId?: ToolId | null,
): NavigationState {
  const leavingCustom = isCustomWorkbench(state.workbench) && workbench !== state.workbench;
  let selectedTool = state.selectedTool;
  if (toolId !== undefined) selectedTool = toolId;
  else if (leavingCustom) selectedTool = null;
  return { ...state, workbench, selectedTool };
}

export function navigationReducer(state: NavigationState, action: NavigationAction): NavigationState {
  switch (action.type) {
    case 'setWorkbench':
    case 'setToolAndWorkbench': {
      const toolId = action.type === 'setToolAndWorkbench' ? action.toolId : undefined;
      const guarded =
        isGuardedWorkbench(state.workbench) && action.workbench !== state.workbench && action.unsaved;
      if (guarded) return hold(state, { kind: 'workbench', workbench: action.workbench, toolId });
      if (toolId === undefined) return { ...state, workbench: action.workbench };
      return { ...state, workbench: action.workbench, selectedTool: toolId };
    }
    case 'restoreWorkbench':
      return { ...state, workbench: action.workbench };
    case 'setSelectedTool':
      return { ...state, selectedTool: action.toolId };
    case 'setHasUnsavedChanges':
      return { ...state, hasUnsavedChanges: action.value };
    case 'defer':
      return hold(state, { kind: 'action', run: action.run });
    case 'confirm': {
      const pending = state.pendingNavigation;
      const cleared = { ...state, pendingNavigation: null, showNavigationWarning: false };
      return pending?.kind === 'workbench'
        ? applyWorkbench(cleared, pending.workbench, pending.toolId)
        : cleared;
    }
    case 'cancel':
      return { ...state, pendingNavigation: null, showNavigationWarning: false };
    case 'clearToolSelection':
      return { ...state, selectedTool: null, workbench: DEFAULT_WORKBENCH };
  }
}
