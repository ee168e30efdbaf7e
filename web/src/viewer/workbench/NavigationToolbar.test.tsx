import { act, cleanup, fireEvent, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';

import { renderInFrame } from '../../testing/frameHarness';
import { NavigationToolbar, type NavigationToolbarProps } from './NavigationToolbar';
import { FILE_LOADING_QUIET_MS, SLOW_LOADING_MS, ViewerLoading } from './ViewerLoading';

afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

function toolbar(overrides: Partial<NavigationToolbarProps> = {}) {
  const props: NavigationToolbarProps = {
    currentPage: 1,
    totalPages: 3,
    zoomPercent: 140,
    isDualPage: false,
    onGoToPage: vi.fn(),
    onZoomIn: vi.fn(),
    onZoomOut: vi.fn(),
    onZoomTo: vi.fn(),
    onToggleDualPage: vi.fn(),
    onCycleRenderMode: vi.fn(),
    ...overrides,
  };
  renderInFrame(<NavigationToolbar {...props} />);
  return props;
}

describe('the zoom slider', () => {
  it.each([
    { percent: 140, shown: 140 },
    { percent: 12, shown: 20 },
    { percent: 800, shown: 500 },
  ])('shows $percent % as $shown', ({ percent, shown }) => {
    toolbar({ zoomPercent: percent });
    expect(screen.getByRole('slider', { name: 'Zoom' }).getAttribute('aria-valuenow')).toBe(String(shown));
  });

  it('asks for the zoom it is moved to, one step of 5 % at a time', () => {
    const props = toolbar();
    const slider = screen.getByRole('slider', { name: 'Zoom' });
    fireEvent.keyDown(slider, { key: 'ArrowRight' });
    expect(props.onZoomTo).toHaveBeenLastCalledWith(1.45);
  });
});

describe('a narrow viewer', () => {
  it('folds zoom, dual page and page colours into one menu that still works', async () => {
    const props = toolbar({ narrow: true });
    expect(screen.queryByRole('button', { name: 'Zoom in' })).toBeNull();
    expect(screen.getByRole('textbox', { name: 'Page number' })).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'More view controls' }));
    fireEvent.click(await screen.findByRole('menuitem', { name: 'Zoom in' }));
    expect(props.onZoomIn).toHaveBeenCalledOnce();
    fireEvent.click(screen.getByRole('menuitem', { name: 'Change page colors' }));
    expect(props.onCycleRenderMode).toHaveBeenCalledOnce();
  });
});

describe('loading', () => {
  it('says what it loads, and after a long wait where to look', () => {
    vi.useFakeTimers();
    renderInFrame(<ViewerLoading />);
    expect(screen.getByText('Loading PDF Engine...')).toBeTruthy();
    expect(screen.queryByText(/taking longer than expected/u)).toBeNull();
    act(() => vi.advanceTimersByTime(SLOW_LOADING_MS));
    expect(screen.getByText(/taking longer than expected/u)).toBeTruthy();
  });

  it('with the engine already running, only a slow file says it is loading, and never the engine', () => {
    vi.useFakeTimers();
    renderInFrame(<ViewerLoading engineReady />);
    expect(screen.queryByRole('status')).toBeNull();
    act(() => vi.advanceTimersByTime(FILE_LOADING_QUIET_MS));
    expect(screen.getByText('Loading file…')).toBeTruthy();
    act(() => vi.advanceTimersByTime(SLOW_LOADING_MS));
    expect(screen.queryByText('Loading PDF Engine...')).toBeNull();
    expect(screen.queryByText(/taking longer than expected/u)).toBeNull();
  });
});
