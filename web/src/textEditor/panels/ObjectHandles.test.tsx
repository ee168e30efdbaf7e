// @vitest-environment jsdom
import '../../testing/pointerEvents';
import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';

import { SetImageTransformCommand } from '../commands/imageTransform';
import { MoveShapeCommand } from '../commands/moveShape';
import type { Command } from '../commands/command';
import type { PageSummary } from '../model/snapshot';
import { EditorStore } from '../store/editorStore';
import { EMPTY_SELECTION } from '../store/selection';
import { summaryPage } from '../testing/summaries';
import { ObjectHandles } from './ObjectHandles';

const state = vi.hoisted(() => ({ store: null as EditorStore | null }));
vi.mock('../store/storeInstance', () => ({ editorStore: () => state.store }));

afterEach(cleanup);

const bounds = { x: 100, y: 500, width: 80, height: 60 };
const page: PageSummary = {
  ...summaryPage(0, 1, []),
  images: [{ id: 'i1', pageIndex: 0, bounds, matrix: { a: 80, b: 0, c: 0, d: 60, e: 100, f: 500 } }],
  shapes: [{ id: 's1', pageIndex: 0, bounds, movable: true }],
};

/** What a drag of one handle asks of the store, passing through `via` before the release at `to`. */
function drag(kind: 'image' | 'shape', via: [number, number], to: [number, number]) {
  state.store = new EditorStore();
  const asked: Command[] = [];
  vi.spyOn(state.store, 'dispatch').mockImplementation((command) => asked.push(command) > 0);
  render(<ObjectHandles summary={page} scale={1} selection={EMPTY_SELECTION} />);
  const handle = screen.getByTestId(`text-editor-${kind}`);
  fireEvent.pointerDown(handle, { button: 0, pointerId: 1, clientX: 120, clientY: 300 });
  fireEvent.pointerMove(handle, { pointerId: 1, clientX: via[0], clientY: via[1] });
  fireEvent.pointerUp(handle, { pointerId: 1, clientX: to[0], clientY: to[1] });
  cleanup();
  return asked.map((command) =>
    command instanceof MoveShapeCommand
      ? { dx: command.dx, dy: command.dy }
      : command instanceof SetImageTransformCommand
        ? command.nextBounds
        : command.type,
  );
}

describe('a release where the last move never arrived', () => {
  // A busy browser may drop the last move of a quick drag: the object lands where the pointer was let go.
  it.each(['image', 'shape'] as const)('moving an %s ends at the release', (kind) => {
    const end: [number, number] = [160, 320];
    const followed = drag(kind, end, end);
    expect(followed).toHaveLength(1);
    expect(drag(kind, [140, 310], end)).toEqual(followed);
  });
});
