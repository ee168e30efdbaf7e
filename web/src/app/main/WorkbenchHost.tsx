import { Suspense, useEffect } from 'react';

import { QuietLoading } from '../../ui/LoadingView';

import { useNavigationActions, useNavigationState } from '../../services/navigation/NavigationProvider';
import { isCustomWorkbench } from '../../services/navigation/workbench';
import { useFrameFiles } from '../../services/seams/frameFiles';
import { useToolWorkflowState } from '../../services/toolWorkflow/ToolWorkflowProvider';
import { EmptyWorkbench } from './EmptyWorkbench';
import { OpenFilesList } from './OpenFilesList';
import { searchBoxSlot, workbenchViewsSeam } from '../../services/workbench/workbenchViews';

/** Shows the current workbench's view, the empty state, or the open files. */
export function WorkbenchHost() {
  const { workbench, selectedTool } = useNavigationState();
  const { customWorkbenchViews } = useToolWorkflowState();
  const { files } = useFrameFiles();
  const views = workbenchViewsSeam.use();
  const SearchBox = searchBoxSlot.use();

  const { restoreWorkbench } = useNavigationActions();
  const offered = isCustomWorkbench(workbench)
    ? customWorkbenchViews.find((view) => view.workbenchId === workbench)
    : undefined;
  const custom = offered?.data != null ? offered : undefined;
  // A custom workbench with nothing to show (no data, or its tool gone) leaves for the viewer.
  // While its tool stays open, a missing offer is one still on its way (the click that shows
  // the view can be drawn before the panel's registration) or being renewed, not an end.
  const toolOpen = isCustomWorkbench(workbench) && workbench === `custom:${selectedTool}`;
  const abandoned = isCustomWorkbench(workbench) && !custom && (offered !== undefined || !toolOpen);
  useEffect(() => {
    if (abandoned) restoreWorkbench('viewer');
  }, [abandoned, restoreWorkbench]);
  const shown = abandoned ? 'viewer' : workbench;

  let content;
  if (custom) {
    content = <custom.component data={custom.data} />;
  } else if (!isCustomWorkbench(shown)) {
    const View = views[shown];
    // The page editor says itself that it has no file ("No PDF files loaded").
    const needsFiles = shown === 'viewer' || shown === 'fileEditor';
    if (needsFiles && files.length === 0) content = <EmptyWorkbench />;
    else if (View) content = <View />;
    else content = <OpenFilesList />;
  }
  return (
    <main className="vq-workbench" data-workbench={shown}>
      {SearchBox && <SearchBox />}
      {/* Each view's code loads when it is first shown; the rail and the frame stay meanwhile. */}
      <Suspense fallback={<QuietLoading />}>{content}</Suspense>
    </main>
  );
}
