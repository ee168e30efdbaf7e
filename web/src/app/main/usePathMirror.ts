import { useEffect, useRef } from 'react';
import { useLocation, useNavigate } from 'react-router';

import { useNavigationActions, useNavigationState } from '../../services/navigation/NavigationProvider';
import { useFrameFiles } from '../../services/seams/frameFiles';
import {
  useToolWorkflowActions,
  useToolWorkflowState,
} from '../../services/toolWorkflow/ToolWorkflowProvider';
import { workbenchAfterLeaving } from '../../services/workbench/automaticWorkbench';

const MIRRORED = [
  { path: '/files', workbench: 'myFiles' },
  { path: '/shared-sign', workbench: 'signing' },
] as const;

/** Reader mode, the file library and the signing view live in the address too, so history works. */
export function usePathMirror(): void {
  const location = useLocation();
  const navigate = useNavigate();
  const { workbench, selectedTool } = useNavigationState();
  const nav = useNavigationActions();
  const { readerMode } = useToolWorkflowState();
  const workflow = useToolWorkflowActions();
  const { files, isRestoring } = useFrameFiles();
  const pathname = location.pathname;
  const seen = useRef({ pathname, workbench, readerMode });

  // The address chose: follow it.
  useEffect(() => {
    const mirrored = MIRRORED.find((entry) => pathname.startsWith(entry.path));
    if (mirrored) {
      if (workbench !== mirrored.workbench) {
        if (mirrored.workbench === 'signing') nav.setSelectedTool(null);
        nav.restoreWorkbench(mirrored.workbench);
      }
    } else if ((workbench === 'myFiles' || workbench === 'signing') && !isRestoring) {
      nav.restoreWorkbench(workbenchAfterLeaving(files.length));
    }
    // Reader mode turned on over an open tool keeps the tool's address, and the main view
    // mounts afresh after the settings or the documentation, so the last address seen need
    // not be a reader one: the root, the file library and the signing view end it too.
    const readerPath = pathname.startsWith('/reader');
    const leftReader = seen.current.pathname.startsWith('/reader') || pathname === '/' || !!mirrored;
    if (readerPath && !readerMode) workflow.setReaderMode(true);
    else if (!readerPath && readerMode && leftReader) workflow.setReaderMode(false);
    seen.current = { pathname, workbench, readerMode };
    // eslint-disable-next-line react-hooks/exhaustive-deps -- runs per address change
  }, [pathname]);

  // The state chose: write the address.
  useEffect(() => {
    const before = seen.current;
    seen.current = { pathname, workbench, readerMode };
    if (before.workbench !== workbench) {
      const entered = MIRRORED.find((entry) => entry.workbench === workbench);
      const left = MIRRORED.find((entry) => entry.workbench === before.workbench);
      if (entered && !pathname.startsWith(entered.path)) void navigate(entered.path);
      else if (left && pathname.startsWith(left.path)) void navigate('/');
    }
    if (before.readerMode !== readerMode) {
      const onReaderPath = pathname.startsWith('/reader');
      if (readerMode && selectedTool === null && !onReaderPath) void navigate(`/reader${location.search}`);
      else if (!readerMode && onReaderPath) void navigate(`/${location.search}`);
    }
    // eslint-disable-next-line react-hooks/exhaustive-deps -- runs per state change
  }, [workbench, readerMode]);
}
