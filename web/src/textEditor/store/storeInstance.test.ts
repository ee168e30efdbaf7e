// @vitest-environment node
import { afterEach, describe, expect, it, vi } from 'vitest';

import { loadTestEngine } from '../engine/testEngine';
import { loadDocument } from '../model/progressiveLoader';
import { stageWidthSeam } from '../stage/fitZoom';
import { buildPdf } from '../testing/buildPdf';
import { editorStore, retainEditorStore, STORE_CLEAR_DELAY_MS } from './storeInstance';

vi.setConfig({ testTimeout: 60_000 });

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

describe('opening a document', () => {
  it("shows its first page as wide as the stage from the first drawing, then keeps the user's zoom", async () => {
    const engine = await loadTestEngine();
    const store = editorStore();
    const open = async (width: number) => {
      const bytes = await buildPdf([{ size: [width, 792], texts: [{ text: 'Page', x: 72, y: 700 }] }]);
      await loadDocument(store, engine, { name: 'wide.pdf', arrayBuffer: async () => bytes.slice().buffer });
    };
    // The stage is 1000 px wide inside; the page keeps 64 px to spare beside it.
    stageWidthSeam.set(1000);
    const drawnAt: number[] = [];
    const stop = store.subscribe(() => {
      const state = store.getState();
      if (state.pages.length > 0) drawnAt.push(state.renderScale);
    });
    await open(612);
    expect(drawnAt[0]).toBe(1.53);
    expect(new Set(drawnAt)).toEqual(new Set([1.53]));
    store.setRenderScale(0.8);
    store.ensurePagePopulated(0);
    expect(store.getState().renderScale).toBe(0.8);
    // Another file opens fitted in its turn.
    await open(1224);
    expect(store.getState().renderScale).toBe(0.76);
    // Without a stage to measure, the zoom stays as it was.
    stageWidthSeam.set(0);
    store.setRenderScale(1.1);
    await open(612);
    expect(store.getState().renderScale).toBe(1.1);
    stop();
    store.clearDocument();
  });
});
