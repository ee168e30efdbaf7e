// Pan mode: while on, dragging the pages moves them instead of selecting text.
import { useEffect, type RefObject } from 'react';

export function usePanMode(scroller: RefObject<HTMLElement | null>, isPanning: boolean): void {
  useEffect(() => {
    const element = scroller.current;
    if (!element || !isPanning) return;
    let drag: { x: number; y: number; id: number } | null = null;
    const onDown = (event: PointerEvent) => {
      if (event.button !== 0) return;
      // Taken before the pages' layers see it: a press starts a drag, never a selection.
      event.preventDefault();
      event.stopPropagation();
      drag = { x: event.clientX, y: event.clientY, id: event.pointerId };
      element.setPointerCapture?.(event.pointerId);
      element.dataset.dragging = 'true';
    };
    const onMove = (event: PointerEvent) => {
      if (!drag || event.pointerId !== drag.id) return;
      element.scrollBy({ left: drag.x - event.clientX, top: drag.y - event.clientY, behavior: 'instant' });
      drag = { ...drag, x: event.clientX, y: event.clientY };
    };
    const onEnd = (event: PointerEvent) => {
      if (!drag || event.pointerId !== drag.id) return;
      drag = null;
      delete element.dataset.dragging;
    };
    // The release's own point ends the pan: a busy browser may drop the last move before it.
    const onUp = (event: PointerEvent) => {
      onMove(event);
      onEnd(event);
    };
    element.addEventListener('pointerdown', onDown, true);
    element.addEventListener('pointermove', onMove);
    element.addEventListener('pointerup', onUp);
    element.addEventListener('pointercancel', onEnd);
    return () => {
      element.removeEventListener('pointerdown', onDown, true);
      element.removeEventListener('pointermove', onMove);
      element.removeEventListener('pointerup', onUp);
      element.removeEventListener('pointercancel', onEnd);
      delete element.dataset.dragging;
    };
  }, [scroller, isPanning]);
}
