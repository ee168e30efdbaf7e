import { useRef, type PointerEvent } from 'react';

import { zoomAfterPinch } from '../engine/view';

/** Two touching fingers on a pane zoom it; one finger still scrolls it natively. */
export function usePinchZoom(zoom: number, onZoom: (zoom: number) => void) {
  const touches = useRef(new Map<number, { x: number; y: number }>());
  const start = useRef<{ distance: number; zoom: number } | null>(null);
  const spread = () => {
    const [a, b] = [...touches.current.values()];
    return a && b ? Math.hypot(a.x - b.x, a.y - b.y) : 0;
  };
  const follow = (event: PointerEvent) => {
    if (!touches.current.has(event.pointerId)) return;
    touches.current.set(event.pointerId, { x: event.clientX, y: event.clientY });
    if (start.current) onZoom(zoomAfterPinch(start.current.zoom, start.current.distance, spread()));
  };
  const lift = (event: PointerEvent) => {
    touches.current.delete(event.pointerId);
    if (touches.current.size < 2) start.current = null;
  };
  return {
    onPointerDown: (event: PointerEvent) => {
      if (event.pointerType !== 'touch') return;
      touches.current.set(event.pointerId, { x: event.clientX, y: event.clientY });
      if (touches.current.size === 2) start.current = { distance: spread(), zoom };
    },
    onPointerMove: follow,
    // The lifted finger's own point ends the pinch: a busy browser may drop the last move before it.
    onPointerUp: (event: PointerEvent) => {
      follow(event);
      lift(event);
    },
    onPointerCancel: lift,
  };
}
