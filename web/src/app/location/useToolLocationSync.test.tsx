import { act, waitFor } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';

import { renderInFrame } from '../../testing/frameHarness';
import type { ToolId } from '../../services/toolRegistry/toolIds';
import { useNavigationActions, useNavigationState } from '../../services/navigation/NavigationProvider';
import { useToolWorkflowActions } from '../../services/toolWorkflow/ToolWorkflowProvider';
import { useToolLocationSync } from './useToolLocationSync';

// Rendering with the whole provider tree is slow on a loaded machine.
vi.setConfig({ testTimeout: 30_000 });

let select: (id: string) => void = () => undefined;
let shownTool: string | null = null;
let setSelectedTool: (id: ToolId | null) => void = () => undefined;

function Probe() {
  useToolLocationSync();
  shownTool = useNavigationState().selectedTool;
  select = useToolWorkflowActions().handleToolSelect;
  setSelectedTool = useNavigationActions().setSelectedTool;
  return null;
}

afterEach(() => vi.restoreAllMocks());

const paths = (history: Array<{ path: string }>) => history.map((entry) => entry.path);

describe('address and tool', () => {
  it.each([
    ['/compress-pdf', 'compress', '/compress'],
    ['/?tool=merge&x=1', 'merge', '/merge?x=1'],
    ['/split?x=2', 'split', '/split?x=2'],
  ])('opening %s selects %s and shows %s', async (route, tool, shown) => {
    const view = renderInFrame(<Probe />, { route });
    await waitFor(() => expect(shownTool).toBe(tool));
    await waitFor(() => expect(view.history.at(-1)?.path).toBe(shown));
    view.unmount();
  });

  it('logs a selected id the registry does not hold and writes nothing', async () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    const view = renderInFrame(<Probe />, { route: '/?x=1' });
    await waitFor(() => expect(view.history).toHaveLength(1));
    act(() => setSelectedTool('rotate'));
    await waitFor(() => expect(warn).toHaveBeenCalledWith('Tool rotate not found in registry'));
    expect(paths(view.history)).toEqual(['/?x=1']);
    view.unmount();
  });

  it('pushes one entry per chosen tool and nothing while moving back and forward', async () => {
    const view = renderInFrame(<Probe />, { route: '/' });
    await waitFor(() => expect(view.history).toHaveLength(1));
    for (const tool of ['compress', 'merge', 'split']) {
      act(() => select(tool));
      await waitFor(() => expect(shownTool).toBe(tool));
    }
    await waitFor(() => expect(view.history.at(-1)?.path).toBe('/split'));
    const pushes = view.history.filter((entry) => entry.type === 'PUSH').length;
    expect(pushes).toBe(3);

    for (const [step, tool] of [
      [-1, 'merge'],
      [-1, 'compress'],
      [1, 'merge'],
    ] as const) {
      act(() => view.navigate(step));
      await waitFor(() => expect(shownTool).toBe(tool));
    }
    await new Promise((resolve) => setTimeout(resolve, 20));
    expect(view.history.filter((entry) => entry.type === 'PUSH')).toHaveLength(pushes);
    expect(paths(view.history).slice(-3)).toEqual(['/merge', '/compress', '/merge']);
    view.unmount();
  });
});
