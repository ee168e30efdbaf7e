import { lazy, Suspense, useEffect, useRef, useState } from 'react';

import { useNavigationState } from '../../services/navigation/NavigationProvider';
import { isCustomWorkbench } from '../../services/navigation/workbench';
import { useFrameFiles } from '../../services/seams/frameFiles';
import { useToolWorkflowState } from '../../services/toolWorkflow/ToolWorkflowProvider';
import { FileSidebarSlot } from '../../services/workbench/FileSidebarSlot';
import { ToolPanel } from './ToolPanel';
import { WorkbenchHost } from './WorkbenchHost';
import { wingsTransitionMs } from './readerWings';

// Shown only while reading: the frame starts without it and its menu.
const ReaderRail = lazy(() =>
  import('../rail/ReaderRail').then((module) => ({ default: module.ReaderRail })),
);

type Wings = 'shown' | 'leaving' | 'hidden' | 'returning';

/** Follows reader mode with a short fold-away of the side panels. */
function useWings(readerMode: boolean): Wings {
  const [wings, setWings] = useState<Wings>(readerMode ? 'hidden' : 'shown');
  const first = useRef(true);
  useEffect(() => {
    if (first.current) {
      first.current = false;
      return;
    }
    const duration = wingsTransitionMs(
      getComputedStyle(document.documentElement).getPropertyValue('--wings-ms'),
    );
    setWings(readerMode ? 'leaving' : 'returning');
    const timer = window.setTimeout(() => setWings(readerMode ? 'hidden' : 'shown'), duration);
    return () => window.clearTimeout(timer);
  }, [readerMode]);
  return wings;
}

/** The main view wider than 1,024 px: file sidebar, workbench, tool panel and, reading, the reader rail. */
export function WideLayout() {
  const { workbench, selectedTool } = useNavigationState();
  const { readerMode, customWorkbenchViews } = useToolWorkflowState();
  const { files } = useFrameFiles();
  const wings = useWings(readerMode);

  const nothingToShow =
    files.length === 0 &&
    !selectedTool &&
    !readerMode &&
    (workbench === 'viewer' || workbench === 'fileEditor');
  const hidesToolPanel =
    workbench === 'myFiles' ||
    workbench === 'signing' ||
    (isCustomWorkbench(workbench) &&
      customWorkbenchViews.some((view) => view.workbenchId === workbench && view.hideToolPanel));
  const wingsAway = wings === 'hidden';
  const showSidebar = !nothingToShow && workbench !== 'signing' && !wingsAway;
  const showToolPanel = !nothingToShow && !hidesToolPanel && !wingsAway;

  return (
    <div
      className="vq-main-row"
      data-wings={wings === 'leaving' || wings === 'returning' ? wings : undefined}
    >
      {showSidebar && <FileSidebarSlot />}
      <WorkbenchHost />
      {showToolPanel && <ToolPanel />}
      {readerMode && (
        <Suspense fallback={null}>
          <ReaderRail />
        </Suspense>
      )}
    </div>
  );
}
