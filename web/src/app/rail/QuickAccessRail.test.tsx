import { act, fireEvent, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { renderInFrame } from '../../testing/frameHarness';
import { signingUnreadSeam } from '../../services/seams/workbenchSeams';
import {
  useToolWorkflowActions,
  useToolWorkflowState,
} from '../../services/toolWorkflow/ToolWorkflowProvider';
import { QuickAccessRail } from './QuickAccessRail';
import { computeRailReasons, RAIL_CAUSES_KEY, readCachedRailReasons } from '../../services/rail/railReasons';

// Rendering with the whole provider tree is slow on a loaded machine.
vi.setConfig({ testTimeout: 30_000 });

const automate = () => screen.getByRole('button', { name: 'Automate' }) as HTMLButtonElement;

beforeEach(() => localStorage.clear());
afterEach(() => signingUnreadSeam.reset());

describe('rail reasons', () => {
  it('uses the reason kept from the last start before availability has loaded', () => {
    localStorage.setItem(RAIL_CAUSES_KEY, JSON.stringify({ automate: 'disabledByAdmin' }));
    const view = renderInFrame(<QuickAccessRail />, {
      endpointAvailability: null,
      availabilityLoading: true,
    });
    expect(automate().disabled).toBe(true);
    view.unmount();
  });

  it.each([
    ['not JSON', '{automate'],
    ['a list', '["disabledByAdmin"]'],
    ['an unknown reason', '{"automate":"tired"}'],
  ])('ignores a kept value that is %s', (_name, stored) => {
    localStorage.setItem(RAIL_CAUSES_KEY, stored);
    expect(readCachedRailReasons()).toEqual({});
    const view = renderInFrame(<QuickAccessRail />, {
      endpointAvailability: null,
      availabilityLoading: true,
    });
    expect(automate().disabled).toBe(false);
    view.unmount();
  });

  it('names a missing dependency over a switched-off setting, and keeps the result for the next start', () => {
    const reasons = computeRailReasons(
      {
        automate: { enabled: false, reason: 'DEPENDENCY' },
        sign: { enabled: false, reason: 'CONFIG' },
        'cert-sign': { enabled: false },
      },
      { storageGroupSigningEnabled: true },
    );
    expect(reasons).toEqual({
      automate: 'missingDependency',
      sign: 'disabledByAdmin',
      certSign: 'disabledByAdmin',
    });

    const view = renderInFrame(<QuickAccessRail />, {
      endpointAvailability: { automate: { enabled: false, reason: 'DEPENDENCY' } },
      config: { storageGroupSigningEnabled: true },
    });
    expect(automate().disabled).toBe(true);
    expect(JSON.parse(localStorage.getItem(RAIL_CAUSES_KEY) ?? '{}')).toEqual({
      automate: 'missingDependency',
    });
    view.unmount();
  });

  it('marks group signing off unless the server enables it', () => {
    expect(computeRailReasons({}, {})).toEqual({ sharedSign: 'groupSigningOff' });
    expect(computeRailReasons({}, { storageGroupSigningEnabled: true })).toEqual({});
  });
});

describe('sign badge', () => {
  it('shows a large unread count in full and names it', () => {
    signingUnreadSeam.set(120);
    const view = renderInFrame(<QuickAccessRail />);
    const sign = screen.getByRole('button', { name: 'Sign · 120 unread sessions' });
    expect(sign.textContent).toContain('120');
    view.unmount();
  });
});

describe('marked entry', () => {
  const marked = () =>
    [...document.querySelectorAll('.vq-rail-entry[aria-current="page"]')].map((entry) =>
      entry.getAttribute('aria-label'),
    );

  it('marks only the place the user is in: Automate or Sign, not the editor beside it', () => {
    const view = renderInFrame(<QuickAccessRail />);
    expect(marked()).toEqual(['Editor']);
    act(() => fireEvent.click(automate()));
    expect(marked()).toEqual(['Automate']);
    act(() => fireEvent.click(screen.getByRole('button', { name: 'Editor' })));
    expect(marked()).toEqual(['Editor']);
    view.unmount();
  });
});

describe('the Editor entry outside the main view', () => {
  it('shows the tools from the documentation even when reader mode is still on', async () => {
    // The main view may never have drawn the reader's address (its code still loading when
    // the user went on), so nothing there ends reader mode: the entry itself does.
    function ReaderState() {
      const { readerMode } = useToolWorkflowState();
      const workflow = useToolWorkflowActions();
      return (
        <>
          <output data-testid="reader">{readerMode ? 'reader' : 'tools'}</output>
          <button onClick={() => workflow.setReaderMode(true)}>reader on</button>
        </>
      );
    }
    const view = renderInFrame(
      <>
        <QuickAccessRail />
        <ReaderState />
      </>,
      { route: '/docs' },
    );
    act(() => screen.getByRole('button', { name: 'reader on' }).click());
    act(() => screen.getByRole('button', { name: 'Editor' }).click());
    await vi.waitFor(() => expect(view.history.at(-1)?.path).toBe('/'));
    expect(screen.getByTestId('reader').textContent).toBe('tools');
    view.unmount();
  });
});
