import { act, cleanup, screen } from '@testing-library/react';
import { useLocation } from 'react-router';
import { afterEach, describe, expect, it, vi } from 'vitest';

import { renderInFrame } from '../../testing/frameHarness';
import { useNavigationActions } from '../../services/navigation/NavigationProvider';
import {
  useToolWorkflowActions,
  useToolWorkflowState,
} from '../../services/toolWorkflow/ToolWorkflowProvider';
import { isMainViewPath } from '../../services/workbench/useFrameCommands';
import { usePathMirror } from './usePathMirror';

// Rendering with the whole provider tree is slow on a loaded machine.
vi.setConfig({ testTimeout: 30_000 });

function Mirror() {
  usePathMirror();
  return null;
}

/** The main view's mirror, mounted only on main-view addresses as the application's routes do. */
function Probe() {
  const { pathname } = useLocation();
  const { readerMode } = useToolWorkflowState();
  const workflow = useToolWorkflowActions();
  const nav = useNavigationActions();
  return (
    <>
      {isMainViewPath(pathname) && <Mirror />}
      <output data-testid="reader">{readerMode ? 'reader' : 'tools'}</output>
      <button onClick={() => workflow.setReaderMode(true)}>reader on</button>
      <button onClick={() => nav.setSelectedTool('compress')}>open a tool</button>
    </>
  );
}

const reader = () => screen.getByTestId('reader').textContent;

afterEach(cleanup);

describe('reader mode and the address', () => {
  it.each([
    {
      name: 'reader mode turned on over an open tool, then the file library',
      route: '/',
      steps: ['open a tool', 'reader on', '/files'],
    },
    {
      name: 'the reader, then the documentation, then the root address (the main view mounts afresh)',
      route: '/reader',
      steps: ['/docs', '/'],
    },
    {
      name: 'reader mode turned on over an open tool, then the settings, then the root address',
      route: '/',
      steps: ['open a tool', 'reader on', '/settings', '/'],
    },
  ])('$name ends reader mode', async ({ route, steps }) => {
    const view = renderInFrame(<Probe />, { route });
    for (const step of steps) {
      if (step.startsWith('/')) act(() => view.navigate(step));
      else act(() => screen.getByRole('button', { name: step }).click());
    }
    await vi.waitFor(() => expect(reader()).toBe('tools'));
  });

  it('keeps reader mode over an open tool while the address names that tool', async () => {
    const view = renderInFrame(<Probe />, { route: '/' });
    act(() => screen.getByRole('button', { name: 'open a tool' }).click());
    act(() => screen.getByRole('button', { name: 'reader on' }).click());
    act(() => view.navigate('/compress'));
    await vi.waitFor(() => expect(view.history.at(-1)?.path).toBe('/compress'));
    expect(reader()).toBe('reader');
  });

  it('keeps reader mode on the reader address and when the reader is left for the settings and back', async () => {
    const view = renderInFrame(<Probe />, { route: '/reader' });
    expect(reader()).toBe('reader');
    act(() => view.navigate('/settings'));
    act(() => view.navigate('/reader'));
    await vi.waitFor(() => expect(view.history.at(-1)?.path).toBe('/reader'));
    expect(reader()).toBe('reader');
  });
});
