import { act, renderHook } from '@testing-library/react';
import type { PointerEvent } from 'react';
import { describe, expect, it, vi } from 'vitest';

import { usePinchZoom } from './usePinchZoom';

const touch = (pointerId: number, clientX: number) =>
  ({ pointerId, pointerType: 'touch', clientX, clientY: 100 }) as PointerEvent;

/** The pane's zoom once two fingers spread from 100 px apart, the second passing `via` and lifting at `to`. */
function pinch(via: number, to: number): number | undefined {
  const onZoom = vi.fn();
  const { result } = renderHook(() => usePinchZoom(1, onZoom));
  act(() => {
    result.current.onPointerDown(touch(1, 100));
    result.current.onPointerDown(touch(2, 200));
    result.current.onPointerMove(touch(2, via));
    result.current.onPointerUp(touch(2, to));
    result.current.onPointerUp(touch(1, 100));
  });
  return onZoom.mock.lastCall?.[0] as number | undefined;
}

describe('a pinch where the last move never arrived', () => {
  // A busy browser may drop the last move: the pane ends as wide as the fingers were when lifted.
  it('zooms as far as the lifted finger went', () => {
    const followed = pinch(300, 300);
    expect(followed).toBeGreaterThan(1);
    expect(pinch(250, 300)).toBe(followed);
  });
});
