import '../../testing/pointerEvents';
import { act, cleanup, fireEvent } from '@testing-library/react';
import type { PageViewport } from 'pdfjs-dist/types/src/display/display_utils';
import { afterEach, describe, expect, it } from 'vitest';

import { renderInFrame } from '../../testing/frameHarness';
import { useViewer, ViewerProvider } from '../context/ViewerProvider';
import type { ActiveTool, EditStore } from '../editing/editStore';
import { AnnotationLayer } from './AnnotationLayer';

afterEach(cleanup);

/** An unturned 200 × 200 pt page at zoom 1, its origin at the bottom left. */
const viewport = {
  width: 200,
  height: 200,
  scale: 1,
  rotation: 0,
  viewBox: [0, 0, 200, 200],
  convertToViewportRectangle: ([x1, y1, x2, y2]: number[]) => [x1!, 200 - y1!, x2!, 200 - y2!],
  convertToViewportPoint: (x: number, y: number) => [x, 200 - y],
  convertToPdfPoint: (x: number, y: number) => [x, 200 - y],
} as unknown as PageViewport;

function drawWith(tool: ActiveTool): { store: EditStore; layer: HTMLElement } {
  const held: { store: EditStore | null } = { store: null };
  function Probe() {
    held.store = useViewer().editStore;
    return null;
  }
  const view = renderInFrame(
    <ViewerProvider>
      <Probe />
      <AnnotationLayer pageIndex={0} viewport={viewport} />
    </ViewerProvider>,
  );
  act(() => held.store!.set({ activeTool: tool }));
  return { store: held.store!, layer: view.container.querySelector<HTMLElement>('.vq-page-overlay')! };
}

describe('a pen stroke on a busy page', () => {
  // A busy page may take several moves before it draws again, and the release may come
  // before the last of them is drawn: every point the pointer passed stays in the stroke.
  it('keeps the moves that came before the page drew them', () => {
    const { store, layer } = drawWith('ink');
    fireEvent.pointerDown(layer, { button: 0, pointerId: 1, clientX: 10, clientY: 10 });
    act(() => {
      fireEvent.pointerMove(layer, { pointerId: 1, clientX: 50, clientY: 90 });
      fireEvent.pointerMove(layer, { pointerId: 1, clientX: 90, clientY: 10 });
      fireEvent.pointerUp(layer, { pointerId: 1, clientX: 130, clientY: 90 });
    });
    const [made] = store.history.annotations;
    expect(made?.strokes).toEqual([
      [
        [10, 190],
        [50, 110],
        [90, 190],
        [130, 110],
      ],
    ]);
  });
});
