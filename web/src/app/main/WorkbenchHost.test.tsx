import { act, cleanup, screen, waitFor } from '@testing-library/react';
import { useEffect } from 'react';
import { afterEach, describe, expect, it } from 'vitest';

import { renderInFrame } from '../../testing/frameHarness';
import { useNavigationActions, useNavigationState } from '../../services/navigation/NavigationProvider';
import { useToolWorkflowActions } from '../../services/toolWorkflow/ToolWorkflowProvider';
import { registerWorkbenchView } from '../../services/workbench/workbenchViews';
import { WorkbenchHost } from './WorkbenchHost';

afterEach(cleanup);

function ToolView({ data }: { data: unknown }) {
  return <p data-testid="tool-view">{JSON.stringify(data)}</p>;
}

/** A tool that offers its own workbench, with or without data, and goes there. */
function CustomWorkbenchTool({ data, registered }: { data: unknown; registered: boolean }) {
  const { registerCustomWorkbenchView } = useToolWorkflowActions();
  const nav = useNavigationActions();
  useEffect(() => {
    if (registered)
      registerCustomWorkbenchView({
        id: 'probe',
        workbenchId: 'custom:probe',
        label: 'Probe',
        component: ToolView,
        data,
      });
    nav.setWorkbench('custom:probe');
  }, [registerCustomWorkbenchView, nav, data, registered]);
  return null;
}

function ShownWorkbench() {
  return <output data-testid="workbench-state">{useNavigationState().workbench}</output>;
}

describe('a custom workbench', () => {
  it.each<[string, unknown, boolean, string]>([
    ['with data shows its view', { kind: 'probe' }, true, 'custom:probe'],
    ['without data is left for the viewer', undefined, true, 'viewer'],
    ['that no tool offers is left for the viewer', { kind: 'probe' }, false, 'viewer'],
  ])('%s', async (_, data, registered, expected) => {
    const unregister = registerWorkbenchView('viewer', () => <p data-testid="viewer-view" />);
    try {
      renderInFrame(
        <>
          <CustomWorkbenchTool data={data} registered={registered} />
          <ShownWorkbench />
          <WorkbenchHost />
        </>,
      );
      await act(async () => {
        await new Promise((resolve) => setTimeout(resolve, 0));
      });
      await waitFor(() => expect(screen.getByTestId('workbench-state').textContent).toBe(expected));
      expect(document.querySelector('[data-workbench]')?.getAttribute('data-workbench')).toBe(expected);
      expect(screen.queryByTestId('tool-view') !== null).toBe(expected !== 'viewer');
    } finally {
      unregister();
    }
  });
});
