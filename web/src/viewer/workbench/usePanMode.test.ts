import '../../testing/pointerEvents';
import { fireEvent, renderHook } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';

import { usePanMode } from './usePanMode';

describe('panning', () => {
  // A busy browser may drop the last move of a quick drag: the pages end where the pointer was let go.
  it('moves the pages as far as the release, whether or not the last move arrived', () => {
    const scroller = document.createElement('div');
    const scrolled = { left: 0, top: 0 };
    scroller.scrollBy = vi.fn(({ left = 0, top = 0 }: ScrollToOptions) => {
      scrolled.left += left;
      scrolled.top += top;
    }) as typeof scroller.scrollBy;
    renderHook(() => usePanMode({ current: scroller }, true));
    fireEvent.pointerDown(scroller, { button: 0, pointerId: 1, clientX: 100, clientY: 100 });
    fireEvent.pointerMove(scroller, { pointerId: 1, clientX: 80, clientY: 90 });
    fireEvent.pointerUp(scroller, { pointerId: 1, clientX: 60, clientY: 80 });
    expect(scrolled).toEqual({ left: 40, top: 20 });
    expect(scroller.dataset.dragging).toBeUndefined();
  });
});
