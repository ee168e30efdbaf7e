import { act, renderHook } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { QUIET_LOADING_MS, useNoticeableWait } from './LoadingView';

describe('useNoticeableWait', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it('answers true only once a wait has lasted, and false again the moment it ends', () => {
    const { result, rerender } = renderHook(({ waiting }) => useNoticeableWait(waiting), {
      initialProps: { waiting: true },
    });
    act(() => vi.advanceTimersByTime(QUIET_LOADING_MS - 1));
    expect(result.current).toBe(false);
    act(() => vi.advanceTimersByTime(1));
    expect(result.current).toBe(true);
    rerender({ waiting: false });
    expect(result.current).toBe(false);
    // A new wait starts unnoticed again.
    rerender({ waiting: true });
    expect(result.current).toBe(false);
  });

  it('never answers true for a wait that ends before it is noticed', () => {
    const { result, rerender } = renderHook(({ waiting }) => useNoticeableWait(waiting), {
      initialProps: { waiting: true },
    });
    act(() => vi.advanceTimersByTime(QUIET_LOADING_MS / 2));
    rerender({ waiting: false });
    act(() => vi.advanceTimersByTime(QUIET_LOADING_MS * 2));
    expect(result.current).toBe(false);
  });
});
