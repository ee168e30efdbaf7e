// @vitest-environment jsdom
import { MantineProvider } from '@mantine/core';
import { act, cleanup, render, screen } from '@testing-library/react';
import { Profiler } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';

import { DisplayTransform } from '../../model/displayTransform';
import type { PageSummary, RunSnapshot } from '../../model/snapshot';
import { EditorStore } from '../../store/editorStore';
import { shareUnchanged } from '../../store/sharedSummaries';
import { CompactActionBar } from './CompactActionBar';

// Rendering with Mantine is slow on a loaded machine.
vi.setConfig({ testTimeout: 30_000 });

const state = vi.hoisted(() => ({ store: null as EditorStore | null }));
vi.mock('../../store/storeInstance', () => ({
  editorStore: () => state.store,
  retainEditorStore: () => () => undefined,
}));

const run = (at: number, text: string, locked = false): RunSnapshot => ({
  id: `p0-r${at}`,
  pageIndex: 0,
  bounds: { x: 72, y: 700 - 100 * at, width: 120, height: 14 },
  matrix: { a: 1, b: 0, c: 0, d: 1, e: 72, f: 700 - 100 * at },
  text,
  fontId: 'base14:Helvetica',
  fontSize: 12,
  fill: { r: 0, g: 0, b: 0, a: 255 },
  ...(locked ? { locked: true as const } : {}),
});

const page = (revision: number, texts: string[], locked = false): PageSummary => ({
  pageIndex: 0,
  width: 612,
  height: 792,
  dirty: false,
  revision,
  runs: texts.map((text, at) => run(at, text, locked && at === 0)),
  images: [],
  shapes: [],
  annotations: [],
  rules: [],
  tables: [],
  detectedTables: [],
  display: DisplayTransform.forBox({ left: 0, bottom: 0, right: 612, top: 792 }, 0).toData(),
});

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
