import { useCallback } from 'react';
import { useLocation, useNavigate } from 'react-router';

import { useToolRegistry } from '../toolRegistry/toolRegistryContext';
import { usePreferences } from '../../ui/preferences/PreferencesProvider';
import { useNavigationActions, useNavigationState } from '../navigation/NavigationProvider';
import { isGuardedWorkbench } from '../navigation/navigationReducer';
import { useFrameFiles } from '../seams/frameFiles';
import { useToolWorkflowActions } from '../toolWorkflow/ToolWorkflowProvider';
import { workbenchAfterLeaving } from './automaticWorkbench';

export function isMainViewPath(pathname: string): boolean {
  return !pathname.startsWith('/settings') && !pathname.startsWith('/docs');
}

/** The frame's shared moves: back to the default state, to the start view, to a tool. */
export function useFrameCommands() {
  const navigate = useNavigate();
  const location = useLocation();
  const nav = useNavigationActions();
  const { workbench } = useNavigationState();
  const workflow = useToolWorkflowActions();
  const registry = useToolRegistry();
  const { preferences } = usePreferences();
  const { files } = useFrameFiles();
  const fileCount = files.length;

  const goToDefaultState = useCallback(() => {
    if (!isMainViewPath(location.pathname) || location.pathname.startsWith('/shared-sign')) {
      void navigate('/');
    } else if (location.pathname.startsWith('/files') || location.pathname.startsWith('/reader')) {
      void navigate('/');
    }
    workflow.setReaderMode(false);
    workflow.setLeftPanelView('toolPicker');
    nav.setSelectedTool(null);
    nav.restoreWorkbench(workbenchAfterLeaving(fileCount));
  }, [location.pathname, navigate, nav, workflow, fileCount]);

  const selectToolOrGo = useCallback(
    (id: 'automate' | 'sign' | 'certSign', fallbackPath: string) => {
      if (!isMainViewPath(location.pathname)) void navigate('/');
      if (registry.getToolById(id)) workflow.handleToolSelect(id);
      else void navigate(fallbackPath);
    },
    [location.pathname, navigate, registry, workflow],
  );

  // The Editor entry: the default state, after the unsaved-changes question when it
  // would leave a workbench holding edits (the page editor's live in the view only).
  const goToEditor = useCallback(() => {
    const target = workbenchAfterLeaving(fileCount);
    if (isGuardedWorkbench(workbench) && workbench !== target) nav.requestNavigation(goToDefaultState);
    else goToDefaultState();
  }, [workbench, fileCount, nav, goToDefaultState]);

  // A page outside the main view (the library, settings, documentation) takes the
  // workbench's view away with its edits, so it is asked for like a workbench change.
  const leaveFor = useCallback((go: () => void) => nav.requestNavigation(go), [nav]);

  const goToStartView = useCallback(() => {
    nav.requestNavigation(() => {
      goToDefaultState();
      if (preferences.defaultStartupView === 'read') {
        workflow.setReaderMode(true);
        void navigate('/reader');
      } else if (preferences.defaultStartupView === 'automate') {
        selectToolOrGo('automate', '/automate');
      }
    });
  }, [nav, goToDefaultState, preferences.defaultStartupView, workflow, navigate, selectToolOrGo]);

  return { goToDefaultState, goToEditor, goToStartView, leaveFor, selectToolOrGo };
}
