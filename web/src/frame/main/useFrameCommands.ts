import { useCallback } from 'react';
import { useLocation, useNavigate } from 'react-router';

import { useToolRegistry } from '../../tools/registry/toolRegistryContext';
import { usePreferences } from '../../ui/preferences/PreferencesProvider';
import { useNavigationActions } from '../navigation/NavigationProvider';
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

  return { goToDefaultState, goToStartView, selectToolOrGo };
}
