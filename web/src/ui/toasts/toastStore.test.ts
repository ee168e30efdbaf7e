// @vitest-environment node
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { attachToastStore, showToast, ToastStore } from './toastStore';

describe('toasts', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it('counts repeats on one toast without restarting its display time', () => {
    const store = new ToastStore();
    const error = { alertType: 'error' as const, title: 'Server error', body: 'Down' };
    const id = store.show(error);
    vi.advanceTimersByTime(4_000);
    expect(store.show(error)).toBe(id);
    store.show(error);
    expect(store.getToasts()).toHaveLength(1);
    expect(store.getToasts()[0]).toMatchObject({ count: 3, isExpanded: true, location: 'bottom-right' });
    vi.advanceTimersByTime(2_000);
    expect(store.getToasts()).toHaveLength(0);
  });

  it('keeps persistent toasts and replaces by explicit id', () => {
    const store = new ToastStore();
    store.show({ id: 'x', title: 'one', isPersistentPopup: true });
    store.show({ id: 'x', title: 'two', isPersistentPopup: true });
    vi.advanceTimersByTime(60_000);
    expect(store.getToasts().map((toast) => toast.title)).toEqual(['two']);
  });

  it.each([
    [0.5, 50],
    [1, 100],
    [42, 42],
    [250, 100],
    [-3, 0],
  ])('progress %d shows %d %%', (value, percent) => {
    const store = new ToastStore();
    const id = store.show({ title: 'p', progressBarPercentage: value });
    expect(store.getToasts()[0]?.progress).toBe(percent);
    store.updateProgress(id, value);
    expect(store.getToasts()[0]?.progress).toBe(percent);
  });

  it('holds toasts raised before the provider mounts', () => {
    showToast({ title: 'early' });
    const store = new ToastStore();
    const detach = attachToastStore(store);
    expect(store.getToasts().map((toast) => toast.title)).toEqual(['early']);
    detach();
  });
});
