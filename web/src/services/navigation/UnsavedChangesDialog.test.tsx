import { act, fireEvent, screen, waitFor } from '@testing-library/react';
import { useEffect } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';

import { renderInFrame } from '../../testing/frameHarness';
import {
  useNavigationActions,
  useNavigationState,
  type NavigationWarningHandlers,
} from './NavigationProvider';
import { UnsavedChangesDialog } from './UnsavedChangesDialog';

// Rendering with the whole provider tree is slow on a loaded machine.
vi.setConfig({ testTimeout: 30_000 });

let actions: ReturnType<typeof useNavigationActions>;
let state: ReturnType<typeof useNavigationState>;

function Probe({ handlers }: { handlers: NavigationWarningHandlers }) {
  actions = useNavigationActions();
  state = useNavigationState();
  const { registerNavigationWarningHandlers } = actions;
  useEffect(() => registerNavigationWarningHandlers(handlers), [registerNavigationWarningHandlers, handlers]);
  return <UnsavedChangesDialog />;
}

async function openDialog(handlers: NavigationWarningHandlers) {
  const view = renderInFrame(<Probe handlers={handlers} />);
  act(() => actions.restoreWorkbench('pageEditor'));
  act(() => actions.setHasUnsavedChanges(true));
  act(() => actions.setWorkbench('viewer'));
  await screen.findByText('Unsaved changes');
  return view;
}

afterEach(() => vi.restoreAllMocks());

describe('unsaved-changes dialog', () => {
  it('Keep Working leaves everything as it was', async () => {
    const view = await openDialog({ onDiscardAndContinue: vi.fn() });
    fireEvent.click(screen.getByRole('button', { name: 'Keep Working' }));
    await waitFor(() => expect(screen.queryByText('Unsaved changes')).toBeNull());
    expect(state).toMatchObject({
      workbench: 'pageEditor',
      hasUnsavedChanges: true,
      pendingNavigation: null,
    });
    view.unmount();
  });

  it('Discard & Leave runs the discard handler, clears the flag and leaves', async () => {
    const discard = vi.fn();
    const view = await openDialog({ onDiscardAndContinue: discard });
    fireEvent.click(screen.getByRole('button', { name: 'Discard & Leave' }));
    await waitFor(() => expect(state.workbench).toBe('viewer'));
    expect(discard).toHaveBeenCalledOnce();
    expect(state.hasUnsavedChanges).toBe(false);
    view.unmount();
  });

  it.each([
    ['Save & Leave', 'onApplyAndContinue', 'Failed to apply changes before navigating:'],
    ['Export & Leave', 'onExportAndContinue', 'Failed to export changes before navigating:'],
  ] as const)(
    'a failing %s logs and keeps the dialog, the flag and the pending change',
    async (button, handler, log) => {
      const error = vi.spyOn(console, 'error').mockImplementation(() => undefined);
      const failure = new Error('disk full');
      const view = await openDialog({ [handler]: vi.fn().mockRejectedValue(failure) });
      fireEvent.click(screen.getByRole('button', { name: button }));
      await waitFor(() => expect(error).toHaveBeenCalledWith(log, failure));
      expect(screen.getByText('Unsaved changes')).toBeTruthy();
      expect(state).toMatchObject({
        workbench: 'pageEditor',
        hasUnsavedChanges: true,
        showNavigationWarning: true,
      });
      expect(state.pendingNavigation).toMatchObject({ kind: 'workbench', workbench: 'viewer' });
      view.unmount();
    },
  );
});

describe('leave handlers', () => {
  let drawn = 0;
  function NavigationReader() {
    useNavigationState();
    useNavigationActions();
    drawn += 1;
    return null;
  }

  it('are registered without redrawing what reads the navigation, and the dialog still offers them', async () => {
    const view = renderInFrame(
      <>
        <NavigationReader />
        <Probe handlers={{}} />
      </>,
    );
    const before = drawn;
    // A workbench registers its handlers as it opens; the views around it stay as drawn.
    act(() => actions.registerNavigationWarningHandlers({ onApplyAndContinue: vi.fn() }));
    expect(drawn).toBe(before);
    act(() => actions.restoreWorkbench('pageEditor'));
    act(() => actions.setHasUnsavedChanges(true));
    act(() => actions.setWorkbench('viewer'));
    expect(await screen.findByRole('button', { name: 'Save & Leave' })).toBeTruthy();
    view.unmount();
  });
});
