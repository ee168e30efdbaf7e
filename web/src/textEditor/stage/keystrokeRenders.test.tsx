// @vitest-environment jsdom
import { MantineProvider } from '@mantine/core';
import { act, cleanup, fireEvent, render } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import type { RunSnapshot } from '../model/snapshot';
import { EditorStore } from '../store/editorStore';
import { shareUnchanged } from '../store/sharedSummaries';
import { summaryPage } from '../testing/summaries';
import { PageStage } from './PageStage';
import { TYPING_PAUSE_MS } from './typingPause';

// Rendering with Mantine is slow on a loaded machine.
vi.setConfig({ testTimeout: 30_000 });

const state = vi.hoisted(() => ({
  store: null as EditorStore | null,
  /** How often each run's box was drawn, by run id. */
  draws: new Map<string, number>(),
  /** Pages the stage's watcher reports as near the view. */
  nearPages: new Set<number>([0]),
}));

vi.mock('../store/storeInstance', () => ({
  editorStore: () => state.store,
  retainEditorStore: () => () => undefined,
}));
// Every drawing of a run box places it once.
vi.mock('./runPlacement', async (importOriginal) => {
  const original = await importOriginal<typeof import('./runPlacement')>();
  return {
    ...original,
    runPlacement: (...args: Parameters<typeof original.runPlacement>) => {
      const run: RunSnapshot = args[1];
      state.draws.set(run.id, (state.draws.get(run.id) ?? 0) + 1);
      return original.runPlacement(...args);
    },
  };
});

/** A page as the store reads it: three runs, nothing else. */
const page = (index: number, revision = 1, texts = ['first words', 'second words', 'third words']) =>
  summaryPage(index, revision, texts);

beforeEach(() => {
  state.nearPages = new Set([0]);
  vi.stubGlobal(
    'IntersectionObserver',
    class {
      constructor(private readonly callback: IntersectionObserverCallback) {}
      observe(target: HTMLElement) {
        const isIntersecting = state.nearPages.has(Number(target.dataset.pageIndex));
        this.callback([{ target, isIntersecting } as unknown as IntersectionObserverEntry], this as never);
      }
      disconnect() {}
    },
  );
  vi.stubGlobal(
    'ResizeObserver',
    class {
      observe() {}
      disconnect() {}
    },
  );
  vi.spyOn(HTMLCanvasElement.prototype, 'getContext').mockReturnValue(null);
});
afterEach(() => {
  vi.useRealTimers();
  cleanup();
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

function openStage(): EditorStore {
  state.store = new EditorStore();
  act(() => state.store?.publishPages([page(0), page(1), page(2)]));
  render(
    <MantineProvider>
      <PageStage onDropFile={() => undefined} />
    </MantineProvider>,
  );
  return state.store;
}

const runsOn = (store: EditorStore, index: number) => store.getState().pages[index]?.runs ?? [];
const boxesOn = (page: number) =>
  document.querySelectorAll(`.vq-editor-page[data-page-index="${page}"] .vq-text-run`).length;

describe('a keystroke on the stage', () => {
  it('draws again only the box typed into', () => {
    const store = openStage();
    const before = store.getState().pages;
    state.draws.clear();
    // A keystroke's page as the store publishes it: read again, its unchanged runs shared.
    const typed = shareUnchanged(before[0], page(0, 2, ['first words!', 'second words', 'third words']));
    act(() => store.publishPages([typed, before[1]!, before[2]!]));
    expect([...state.draws.keys()]).toEqual(['p0-r0']);
    expect(document.querySelector('.vq-text-run')?.getAttribute('aria-label')).toContain('first words!');
  });

  it('leaves far pages as placeholders of their size until they hold the selection', async () => {
    const store = openStage();
    expect(boxesOn(0)).toBe(3);
    expect(boxesOn(2)).toBe(0);
    const far = document.querySelector<HTMLElement>('.vq-editor-page[data-page-index="2"]');
    expect(far?.style.height).toBe(document.querySelector<HTMLElement>('.vq-editor-page')?.style.height);
    expect(far?.textContent).toContain('Page 3');
    const [target] = runsOn(store, 2);
    if (!target) throw new Error('page 3 has no run');
    act(() => store.selection.selectOne(target.id));
    expect(boxesOn(2)).toBe(3);
  });
});

describe('a box taking the focus', () => {
  it("asks for its page's codes only once typing pauses, so an early key never waits for that", () => {
    const store = openStage();
    const prewarmPage = vi.fn(async (pageIndex: number) => void pageIndex);
    const writer = { prewarmPage };
    Object.defineProperty(store, 'writer', { get: () => writer });
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'] });
    const box = document.querySelector<HTMLElement>('.vq-text-run')!;
    act(() => box.focus());
    // Keys from the moment of the focus on, closer together than the pause.
    for (let key = 0; key < 10; key += 1) {
      act(() => vi.advanceTimersByTime(key === 0 ? 0 : TYPING_PAUSE_MS - 50));
      fireEvent.keyDown(box, { key: 'a' });
      fireEvent.input(box);
    }
    expect(prewarmPage).not.toHaveBeenCalled();
    act(() => vi.advanceTimersByTime(TYPING_PAUSE_MS));
    expect(prewarmPage.mock.calls).toEqual([[0]]);
  });
});

describe('a box being typed into', () => {
  it.each<[string, (store: EditorStore) => void, boolean]>([
    ['leaves when another run is grabbed by its edge', (store) => store.selection.selectOne('p0-r1'), false],
    ['leaves when a Shift-click adds a run', (store) => store.selection.toggle('p0-r1'), false],
    ['leaves when the selection is cleared', (store) => store.selection.clear(), false],
    [
      'keeps the caret while its run stays the selection',
      (store) => store.selection.selectOne('p0-r0'),
      true,
    ],
  ])('%s', (_, change, keeps) => {
    const store = openStage();
    const box = document.querySelector<HTMLElement>('.vq-text-run[data-run-id="p0-r0"]')!;
    act(() => box.focus());
    expect(document.activeElement).toBe(box);
    act(() => change(store));
    expect(document.activeElement === box).toBe(keeps);
  });

  it('is selected alone when it takes the focus within a larger selection, and keeps the caret', () => {
    const store = openStage();
    act(() => store.selection.selectMany(['p0-r0', 'p0-r1']));
    const box = document.querySelector<HTMLElement>('.vq-text-run[data-run-id="p0-r0"]')!;
    act(() => box.focus());
    expect(store.selection.get().runIds).toEqual(['p0-r0']);
    expect(document.activeElement).toBe(box);
  });
});
