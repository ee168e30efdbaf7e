import { useEffect } from 'react';
import { useLocation } from 'react-router';

import { usePreferences } from '../../ui/preferences/PreferencesProvider';
import { useFrameCommands } from '../../services/workbench/useFrameCommands';
import { useToolWorkflowActions } from '../../services/toolWorkflow/ToolWorkflowProvider';

export function isPageReload(): boolean {
  const [entry] = performance.getEntriesByType?.('navigation') ?? [];
  return (entry as PerformanceNavigationTiming | undefined)?.type === 'reload';
}

// Once per page, not per mount: the main view mounts afresh each time the user comes back
// from the settings or the documentation, and the Editor entry must not land in the reader.
let decided = false;

/** On a fresh start at the root, the start-view preference decides once. */
export function useStartView(): void {
  const { preferences } = usePreferences();
  const { pathname } = useLocation();
  const workflow = useToolWorkflowActions();
  const { selectToolOrGo } = useFrameCommands();

  useEffect(() => {
    if (decided) return;
    decided = true;
    if (pathname !== '/' || isPageReload()) return;
    if (preferences.defaultStartupView === 'read') workflow.setReaderMode(true);
    else if (preferences.defaultStartupView === 'automate') selectToolOrGo('automate', '/automate');
    // eslint-disable-next-line react-hooks/exhaustive-deps -- decides once per page
  }, []);
}
