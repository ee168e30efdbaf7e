import { useNavigationState } from '../navigation/NavigationProvider';
import { isCustomWorkbench } from '../navigation/workbench';
import { useFrameFiles } from '../seams/frameFiles';
import { useToolWorkflowState } from '../toolWorkflow/ToolWorkflowProvider';
import { EmptyWorkbench } from './EmptyWorkbench';
import { OpenFilesList } from './OpenFilesList';
import { searchBoxSlot, workbenchViewsSeam } from './workbenchViews';

/** Shows the current workbench's view, the empty state, or the open files. */
export function WorkbenchHost() {
  const { workbench } = useNavigationState();
  const { customWorkbenchViews } = useToolWorkflowState();
  const { files } = useFrameFiles();
  const views = workbenchViewsSeam.use();
  const SearchBox = searchBoxSlot.use();

  let content;
  if (isCustomWorkbench(workbench)) {
    const custom = customWorkbenchViews.find((view) => view.workbenchId === workbench);
    content = custom ? <custom.component data={custom.data} /> : <OpenFilesList />;
  } else {
    const View = views[workbench];
    // The page editor says itself that it has no file ("No PDF files loaded").
    const needsFiles = workbench === 'viewer' || workbench === 'fileEditor';
    if (needsFiles && files.length === 0) content = <EmptyWorkbench />;
    else if (View) content = <View />;
    else content = <OpenFilesList />;
  }
  return (
    <main className="vq-workbench" data-workbench={workbench}>
      {SearchBox && <SearchBox />}
      {content}
    </main>
  );
}
