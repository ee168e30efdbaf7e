import { useCallback, useRef } from 'react';

import { isInsideDialog } from '../../services/keyboard/editableTarget';
import { useShortcut } from '../../services/keyboard/useShortcut';

export interface PageKeyboardHandlers {
  undo: () => void;
  redo: () => void;
  deleteSelected: () => void;
  zoom: (step: number | 'reset') => void;
}

/**
 * Undo, redo, delete and zoom keys, and the modifier wheel on the editor's scroll area.
 * Returns the scroll area's ref: the wheel is bound as the area mounts, so the editor
 * need not hold the element in its state and draw its 300 tiles again to learn of it.
 */
export function usePageKeyboard(handlers: PageKeyboardHandlers): (scrollArea: HTMLElement | null) => void {
  const current = useRef(handlers);
  current.current = handlers;

  useShortcut({
    id: 'page-editor',
    // A dialog's own buttons keep Delete and Ctrl+Z, modal or not.
    keyTest: (event) => !event.defaultPrevented && !isInsideDialog(event.target),
    perform: (event) => {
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
      else return false;
    },
  });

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
