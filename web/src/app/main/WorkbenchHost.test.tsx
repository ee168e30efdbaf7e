import { act, cleanup, fireEvent, screen, waitFor } from '@testing-library/react';
import { useEffect, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { afterEach, describe, expect, it } from 'vitest';

import { i18next } from '../../i18n/i18n';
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

/** A tool's panel offering its view the way the tools do: again whenever its translations change. */
function ComparingPanel() {
  const { t } = useTranslation();
  const { registerCustomWorkbenchView, unregisterCustomWorkbenchView } = useToolWorkflowActions();
  useEffect(() => {
    registerCustomWorkbenchView({
      id: 'compare',
      workbenchId: 'custom:compare',
      label: t('compare.workbench', 'Compare view'),
      component: ToolView,
      data: { kind: 'compare' },
    });
    return () => unregisterCustomWorkbenchView('compare');
  }, [registerCustomWorkbenchView, unregisterCustomWorkbenchView, t]);
  return null;
}

/** The tool selected with its panel, its view brought to the front; the panel mounted anew, or the tool closed. */
function OpenTool() {
  const nav = useNavigationActions();
  const [panel, setPanel] = useState<number | null>(0);
  // The panel's code loading again: the tool stays selected while nothing offers its view.
  const [loading, setLoading] = useState(false);
  useEffect(() => {
    nav.setSelectedTool(panel === null ? null : 'compare');
  }, [nav, panel]);
  return (
    <>
      {panel !== null && !loading && <ComparingPanel key={panel} />}
      <button type="button" data-testid="show-view" onClick={() => nav.setWorkbench('custom:compare')} />
      <button type="button" data-testid="remount-panel" onClick={() => setPanel((key) => (key ?? 0) + 1)} />
      <button type="button" data-testid="close-tool" onClick={() => setPanel(null)} />
      <button type="button" data-testid="panel-loading" onClick={() => setLoading((now) => !now)} />
    </>
  );
}

describe("a tool's own workbench, shown", () => {
  const shown = () => screen.getByTestId('workbench-state').textContent;
  const settle = () =>
    act(async () => {
      await new Promise((resolve) => setTimeout(resolve, 0));
    });

  async function showToolView() {
    const unregister = registerWorkbenchView('viewer', () => <p data-testid="viewer-view" />);
    renderInFrame(
      <>
        <OpenTool />
        <ShownWorkbench />
        <WorkbenchHost />
      </>,
    );
    fireEvent.click(screen.getByTestId('show-view'));
    await screen.findByTestId('tool-view');
    expect(shown()).toBe('custom:compare');
    return unregister;
  }

  it('stays while the tool offers it again, as translations arrive or its panel is mounted anew', async () => {
    const unregister = await showToolView();
    try {
      act(() => {
        i18next.addResourceBundle('en-US', 'probe', { arrived: 'Arrived' });
      });
      await settle();
      expect(shown()).toBe('custom:compare');
      expect(screen.getByTestId('tool-view')).toBeTruthy();

      fireEvent.click(screen.getByTestId('remount-panel'));
      await settle();
      expect(shown()).toBe('custom:compare');
      expect(screen.getByTestId('tool-view')).toBeTruthy();

      fireEvent.click(screen.getByTestId('panel-loading'));
      await settle();
      expect(shown()).toBe('custom:compare');
      fireEvent.click(screen.getByTestId('panel-loading'));
      await screen.findByTestId('tool-view');
      expect(shown()).toBe('custom:compare');
    } finally {
      i18next.removeResourceBundle('en-US', 'probe');
      unregister();
    }
  });

  it('is left for the viewer when its tool is closed', async () => {
    const unregister = await showToolView();
    try {
      fireEvent.click(screen.getByTestId('close-tool'));
      await waitFor(() => expect(shown()).toBe('viewer'));
      expect(document.querySelector('[data-workbench]')?.getAttribute('data-workbench')).toBe('viewer');
      expect(screen.queryByTestId('tool-view')).toBeNull();
    } finally {
      unregister();
    }
  });
});
