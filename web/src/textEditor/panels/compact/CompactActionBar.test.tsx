// @vitest-environment jsdom
import { MantineProvider } from '@mantine/core';
import { act, cleanup, render, screen } from '@testing-library/react';
import { Profiler } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';

import { EditorStore } from '../../store/editorStore';
import { shareUnchanged } from '../../store/sharedSummaries';
import { summaryPage } from '../../testing/summaries';
import { CompactActionBar } from './CompactActionBar';

// Rendering with Mantine is slow on a loaded machine.
vi.setConfig({ testTimeout: 30_000 });

const state = vi.hoisted(() => ({ store: null as EditorStore | null }));
vi.mock('../../store/storeInstance', () => ({
  editorStore: () => state.store,
  retainEditorStore: () => () => undefined,
}));

const page = (revision: number, texts: string[], locked = false) => summaryPage(0, revision, texts, locked);

afterEach(() => {
  cleanup();
});

describe('the phone layout’s action bar', () => {
  it('is not drawn again by typing into the selected run, but follows a lock, a new selection and a mode', () => {
    const store = new EditorStore();
    state.store = store;
    // The bar shows only with a document.
    act(() => store.setDocument({ dispose() {}, pageCount: 1 } as never));
    act(() => store.publishPages([page(1, ['first words', 'second words'])]));
    act(() => store.selection.selectOne('p0-r0'));
    let draws = 0;
    render(
      <MantineProvider>
        <Profiler id="bar" onRender={() => (draws += 1)}>
          <CompactActionBar />
        </Profiler>
      </MantineProvider>,
    );
    expect(screen.getByRole('button', { name: 'Lock' })).toBeTruthy();

    draws = 0;
    for (const typed of ['first words!', 'first words!!', 'first words!!!']) {
      const before = store.getState().pages[0]!;
      act(() =>
        store.publishPages([shareUnchanged(before, page(before.revision + 1, [typed, 'second words']))]),
      );
    }
    expect(draws).toBe(0);

    const cases: Array<[string, () => void, () => void]> = [
      [
        'a lock',
        () => store.publishPages([page(9, ['first words!!!', 'second words'], true)]),
        () => screen.getByRole('button', { name: 'Unlock' }),
      ],
      [
        'a second run selected',
        () => store.selection.toggle('p0-r1'),
        () => screen.getByRole('button', { name: 'Lock' }),
      ],
      ['nothing selected', () => store.selection.clear(), () => screen.getByRole('button', { name: 'Text' })],
      [
        'adding text',
        () => store.setMode('addText'),
        () => screen.getByText('Tap the page where the text should go'),
      ],
    ];
    for (const [what, change, shows] of cases) {
      draws = 0;
      act(change);
      expect(draws, what).toBeGreaterThan(0);
      expect(shows, what).not.toThrow();
    }
  });
});
