// @vitest-environment node
import { describe, expect, it, vi } from 'vitest';

import { INITIAL_NAVIGATION_STATE, navigationReducer, type NavigationState } from './navigationReducer';
import type { WorkbenchType } from './workbench';

const state = (workbench: WorkbenchType, extra: Partial<NavigationState> = {}): NavigationState => ({
  ...INITIAL_NAVIGATION_STATE,
  workbench,
  selectedTool: 'compress',
  ...extra,
});

describe('guarded workbench change', () => {
  it.each<[WorkbenchType, WorkbenchType, boolean, 'held' | 'changed']>([
    ['pageEditor', 'viewer', true, 'held'],
    ['viewer', 'fileEditor', true, 'held'],
    ['signing', 'viewer', true, 'held'],
    ['custom:compare', 'viewer', true, 'held'],
    ['fileEditor', 'viewer', true, 'changed'],
    ['myFiles', 'viewer', true, 'changed'],
    ['pageEditor', 'viewer', false, 'changed'],
    ['pageEditor', 'pageEditor', true, 'changed'],
  ])('from %s to %s with unsaved=%s is %s', (from, to, unsaved, outcome) => {
    const next = navigationReducer(state(from), { type: 'setWorkbench', workbench: to, unsaved });
    if (outcome === 'held') {
      expect(next.workbench).toBe(from);
      expect(next).toMatchObject({ hasUnsavedChanges: true, showNavigationWarning: true });
      expect(next.pendingNavigation).toEqual({ kind: 'workbench', workbench: to, toolId: undefined });
    } else {
      expect(next.workbench).toBe(to);
      expect(next.showNavigationWarning).toBe(false);
    }
  });

  it('confirming runs the held change; leaving a custom workbench clears the tool', () => {
    const held = navigationReducer(state('custom:compare'), {
      type: 'setWorkbench',
      workbench: 'viewer',
      unsaved: true,
    });
    const confirmed = navigationReducer(held, { type: 'confirm' });
    expect(confirmed).toMatchObject({
      workbench: 'viewer',
      selectedTool: null,
      pendingNavigation: null,
      showNavigationWarning: false,
    });
  });

  it('confirming a held tool change selects that tool, even from a custom workbench', () => {
    const held = navigationReducer(state('custom:compare'), {
      type: 'setToolAndWorkbench',
      toolId: 'merge',
      workbench: 'fileEditor',
      unsaved: true,
    });
    expect(navigationReducer(held, { type: 'confirm' })).toMatchObject({
      workbench: 'fileEditor',
      selectedTool: 'merge',
    });
  });

  it('cancelling drops the held change and keeps everything else', () => {
    const held = navigationReducer(state('pageEditor'), {
      type: 'setWorkbench',
      workbench: 'viewer',
      unsaved: true,
    });
    const cancelled = navigationReducer(held, { type: 'cancel' });
    expect(cancelled).toMatchObject({
      workbench: 'pageEditor',
      selectedTool: 'compress',
      hasUnsavedChanges: true,
      pendingNavigation: null,
      showNavigationWarning: false,
    });
  });

  it('holds any requested action and leaves running it to the caller', () => {
    const run = vi.fn();
    const held = navigationReducer(state('viewer'), { type: 'defer', run });
    expect(held.pendingNavigation).toEqual({ kind: 'action', run });
    expect(navigationReducer(held, { type: 'confirm' }).workbench).toBe('viewer');
    expect(run).not.toHaveBeenCalled();
  });
});
