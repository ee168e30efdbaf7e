// @vitest-environment node
import { afterEach, describe, expect, it, vi } from 'vitest';

import { editorStore, retainEditorStore, STORE_CLEAR_DELAY_MS } from './storeInstance';

afterEach(() => vi.useRealTimers());

describe('the shared store', () => {
  it('is cleared 1.5 s after its last view, unless a view takes it up again', () => {
    vi.useFakeTimers();
    const store = editorStore();
    store.setRenderScale(2);
    const release = retainEditorStore();
    release();
    vi.advanceTimersByTime(STORE_CLEAR_DELAY_MS - 1);
    const again = retainEditorStore();
    vi.advanceTimersByTime(STORE_CLEAR_DELAY_MS * 2);
    expect(store.getState().renderScale).toBe(2);
    again();
    again();
    vi.advanceTimersByTime(STORE_CLEAR_DELAY_MS);
    expect(store.getState().renderScale).toBe(1.5);
    expect(editorStore()).toBe(store);
  });
});
