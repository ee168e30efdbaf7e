import '../../testing/pointerEvents';
import { act, fireEvent, render } from '@testing-library/react';
import type { PageViewport } from 'pdfjs-dist/types/src/display/display_utils';
import { afterEach, describe, expect, it } from 'vitest';

import { RulerOverlay } from './RulerOverlay';
import { rulerStore } from './rulerStore';

/** A 200 × 200 pt page at zoom 2. */
const viewport = {
  width: 400,
  height: 400,
  scale: 2,
  viewBox: [0, 0, 200, 200],
  convertToViewportPoint: (x: number, y: number) => [x * 2, (200 - y) * 2],
  convertToPdfPoint: (x: number, y: number) => [x / 2, 200 - y / 2],
} as unknown as PageViewport;

afterEach(() => {
  act(() => {
    rulerStore.clear();
    rulerStore.setActive(false);
  });
});

describe('the ruler over a page', () => {
  it('turns two clicks into a labelled line in page points', () => {
    act(() => {
      rulerStore.showFile('overlay-test');
      rulerStore.setActive(true);
    });
    const view = render(<RulerOverlay pageIndex={0} viewport={viewport} />);
    const layer = view.getByTestId('ruler-layer');
    fireEvent.pointerDown(layer, { button: 0, clientX: 0, clientY: 100 });
    fireEvent.pointerMove(layer, { clientX: 144, clientY: 100 });
    fireEvent.pointerDown(layer, { button: 0, clientX: 288, clientY: 100 });
    const [line] = rulerStore.getState().measurements;
    expect(line).toMatchObject({
      start: { pageIndex: 0, x: 0, y: 150 },
      end: { pageIndex: 0, x: 144, y: 150 },
    });
    expect(view.getByTestId('ruler-label').textContent).toBe('Physical: 50.8 mm∠ 0.0°');
  });
});
