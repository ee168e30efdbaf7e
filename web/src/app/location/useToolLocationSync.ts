import { useEffect, useRef } from 'react';
import { useLocation, useNavigate, useNavigationType } from 'react-router';

import { useAppConfig } from '../../server/AppConfigProvider';
import { useToolRegistry } from '../../services/toolRegistry/toolRegistryContext';
import type { ToolId } from '../../services/toolRegistry/toolIds';
import { useNavigationActions, useNavigationState } from '../../services/navigation/NavigationProvider';
import { useToolWorkflowActions } from '../../services/toolWorkflow/ToolWorkflowProvider';
import { planLocationWrite } from './locationPlan';

/**
 * Keeps the address and the selected tool in step: the address chooses the tool
 * at start and on history moves; choosing a tool writes its own address.
 */
export function useToolLocationSync(): void {
  const location = useLocation();
  const navigationType = useNavigationType();
  const navigate = useNavigate();
  const registry = useToolRegistry();
  const { loading } = useAppConfig();
  const { selectedTool } = useNavigationState();
  const nav = useNavigationActions();
  const workflow = useToolWorkflowActions();
  const readOnce = useRef(false);
  const lastSelected = useRef<ToolId | null | undefined>(undefined);

  const applyLocation = () => {
    const resolved = registry.resolveToolLocation(location);
    if (resolved.toolId) {
      workflow.setReaderMode(resolved.toolId === 'read');
      workflow.setLeftPanelView(
        resolved.toolId === 'read' || resolved.toolId === 'multiTool' ? 'toolPicker' : 'toolContent',
      );
      nav.setToolAndWorkbench(resolved.toolId, resolved.workbench);
    } else {
      nav.setSelectedTool(null);
    }
  };

  // The first reading waits for the configuration, which decides what may be shown.
  useEffect(() => {
    if (readOnce.current || loading) return;
    readOnce.current = true;
    lastSelected.current = selectedTool;
    applyLocation();
    // eslint-disable-next-line react-hooks/exhaustive-deps -- read once
  }, [loading]);

  // History back and forward choose the tool the address names.
  useEffect(() => {
    if (!readOnce.current || navigationType !== 'POP') return;
    applyLocation();
    // eslint-disable-next-line react-hooks/exhaustive-deps -- runs per history move
  }, [location.key]);

  useEffect(() => {
    if (!readOnce.current || lastSelected.current === selectedTool) return;
    lastSelected.current = selectedTool;
    const plan = planLocationWrite({
      location,
      selectedTool,
      isRegistered: (id) => registry.getToolById(id) !== null,
      resolve: registry.resolveToolLocation,
    });
    if (plan.kind === 'push') void navigate(plan.url, { replace: plan.replace });
    else if (plan.kind === 'notRegistered') console.warn(`Tool ${plan.id} not found in registry`);
    // eslint-disable-next-line react-hooks/exhaustive-deps -- only a new selection writes
  }, [selectedTool]);
}
