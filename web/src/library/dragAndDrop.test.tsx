import '../testing/pointerEvents';
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { LibraryDragArea, useLibraryDraggable, useLibraryDropTarget } from './dragAndDrop';
import type { FilesPageDrag } from './DragData';

// A row at x 0–40 and two folders beside it, at x 50–99 and 100–150, all 20 px high.
const SPANS: Record<string, [number, number]> = { row: [0, 40], first: [50, 99], second: [100, 150] };

function Row() {
  const { setNodeRef, props } = useLibraryDraggable('memo', () => ({ kind: 'files', fileIds: ['memo'] }));
  return <div ref={setNodeRef} data-testid="row" data-span="row" {...props} />;
}

function Folder({ id, onDrop }: { id: string; onDrop: (folder: string, drag: FilesPageDrag) => void }) {
  const target = useLibraryDropTarget(id, (drag) => onDrop(id, drag));
  return <div ref={target.setNodeRef} data-span={id} />;
}

const spanned = () => [...document.querySelectorAll<HTMLElement>('[data-span]')];

beforeEach(() => {
  vi.spyOn(HTMLElement.prototype, 'getBoundingClientRect').mockImplementation(function (this: HTMLElement) {
    const [left, right] = SPANS[this.dataset.span ?? ''] ?? [0, 0];
    return DOMRect.fromRect({ x: left, y: 0, width: right - left, height: 20 });
  });
  document.elementsFromPoint = (x: number, y: number) =>
    y < 0 || y > 20
      ? []
      : spanned().filter((element) => {
          const [left, right] = SPANS[element.dataset.span!]!;
          return x >= left && x <= right;
        });
});
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

const at = (clientX: number) => ({ pointerId: 1, clientX, clientY: 10 });

describe('a row dropped on a folder', () => {
  // A busy browser may drop the last move, or not draw the moves (nor the drag's start)
  // before the release: the row goes to the folder it was let go over.
  it.each([
    { what: 'the last move never arrived', drawn: true },
    { what: 'nothing was drawn before the release', drawn: false },
  ])('goes to the folder under the release when $what', ({ drawn }) => {
    const onDrop = vi.fn();
    render(
      <LibraryDragArea>
        <Row />
        <Folder id="first" onDrop={onDrop} />
        <Folder id="second" onDrop={onDrop} />
      </LibraryDragArea>,
    );
    fireEvent.pointerDown(screen.getByTestId('row'), { ...at(20), button: 0 });
    const rest = () => {
      fireEvent.pointerMove(document, at(30));
      fireEvent.pointerMove(document, at(75));
      fireEvent.pointerUp(document, at(125));
    };
    if (drawn) rest();
    else act(rest);
    expect(onDrop.mock.calls).toEqual([['second', { kind: 'files', fileIds: ['memo'] }]]);
  });
});
