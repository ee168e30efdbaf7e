import { useEffect, useRef, type ComponentType } from 'react';

import { useNavigationActions } from '../../services/navigation/NavigationProvider';
import { useToolWorkflowActions } from '../../services/toolWorkflow/ToolWorkflowProvider';

/**
 * Offers a tool's own workbench view while its panel is open, and hands it fresh data.
 * The view comes to the front whenever `showWhen` changes to something new, so a fresh
 * result is seen without the user looking for it.
 */
export function useToolWorkbenchView<D>(
  id: string,
  label: string,
  component: ComponentType<{ data: unknown }>,
  data: D,
  showWhen: unknown,
): void {
  const { registerCustomWorkbenchView, unregisterCustomWorkbenchView, setCustomWorkbenchViewData } =
    useToolWorkflowActions();
  const nav = useNavigationActions();
  const latest = useRef(data);
  latest.current = data;

  useEffect(() => {
    registerCustomWorkbenchView({ id, workbenchId: `custom:${id}`, label, component, data: latest.current });
    return () => unregisterCustomWorkbenchView(id);
  }, [id, label, component, registerCustomWorkbenchView, unregisterCustomWorkbenchView]);

  useEffect(() => {
    setCustomWorkbenchViewData(id, data);
  }, [id, data, setCustomWorkbenchViewData]);

  const shownFor = useRef<unknown>(null);
  useEffect(() => {
    if (showWhen === null || showWhen === undefined || showWhen === shownFor.current) return;
    shownFor.current = showWhen;
    nav.setWorkbench(`custom:${id}`);
    // eslint-disable-next-line react-hooks/exhaustive-deps -- only a new trigger switches
  }, [showWhen]);
}
