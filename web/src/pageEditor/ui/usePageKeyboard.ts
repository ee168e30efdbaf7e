import { useCallback, useEffect, useRef } from 'react';

export interface PageKeyboardHandlers {
  undo: () => void;
  redo: () => void;
  deleteSelected: () => void;
  zoom: (step: number | 'reset') => void;
}

// Inputs that take no typing: a tile's checkbox keeps the focus after a click, and the
// Delete or Ctrl+Z that follows is meant for the pages just selected.
const TYPING_FIELD =
  'input:not([type="checkbox"], [type="radio"], [type="button"], [type="submit"], [type="reset"]), ' +
  'textarea, select, [contenteditable=""], [contenteditable="true"]';

/** Whether the key went to something that takes typing or has its own keys. */
function isOwnedTarget(target: EventTarget | null): boolean {
  if (!(target instanceof Element)) return false;
  if (target.closest(TYPING_FIELD)) return true;
  return Boolean(target.closest('[role="dialog"], [role="menu"], [role="listbox"]'));
}

/**
 * Undo, redo, delete and zoom keys, and the modifier wheel on the editor's scroll area.
 * Returns the scroll area's ref: the wheel is bound as the area mounts, so the editor
 * need not hold the element in its state and draw its 300 tiles again to learn of it.
 */
export function usePageKeyboard(handlers: PageKeyboardHandlers): (scrollArea: HTMLElement | null) => void {
  const current = useRef(handlers);
  current.current = handlers;

  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (event.defaultPrevented || isOwnedTarget(event.target)) return;
      const modifier = event.ctrlKey || event.metaKey;
      const key = event.key.toLowerCase();
      const run = (action: () => void) => {
        event.preventDefault();
        action();
      };
      if (modifier && key === 'z') run(event.shiftKey ? current.current.redo : current.current.undo);
      else if (modifier && key === 'y') run(current.current.redo);
      else if (modifier && (key === '=' || key === '+')) run(() => current.current.zoom(0.1));
      else if (modifier && (key === '-' || key === '_')) run(() => current.current.zoom(-0.1));
      else if (modifier && key === '0') run(() => current.current.zoom('reset'));
      else if (!modifier && (key === 'delete' || key === 'backspace')) run(current.current.deleteSelected);
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, []);

  const unbindWheel = useRef<(() => void) | null>(null);
  return useCallback((scrollArea: HTMLElement | null) => {
    unbindWheel.current?.();
    unbindWheel.current = null;
    if (!scrollArea) return;
    const onWheel = (event: WheelEvent) => {
      if (!(event.ctrlKey || event.metaKey)) return;
      event.preventDefault();
      current.current.zoom(event.deltaY < 0 ? 0.1 : -0.1);
    };
    scrollArea.addEventListener('wheel', onWheel, { passive: false });
    unbindWheel.current = () => scrollArea.removeEventListener('wheel', onWheel);
  }, []);
}

export const MIN_ZOOM = 0.5;
export const MAX_ZOOM = 3;

export function nextZoom(zoom: number, step: number | 'reset'): number {
  if (step === 'reset') return 1;
  return Math.round(Math.min(MAX_ZOOM, Math.max(MIN_ZOOM, zoom + step)) * 10) / 10;
}
