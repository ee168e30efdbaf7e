// The viewer's keys. Zoom and select keys work anywhere outside text fields; search,
// save, undo and page keys also while the pointer is over the pages. None of them acts
// behind an open dialog, nor while signatures are being applied.
import { useEffect, useRef, type RefObject } from 'react';

import { dialogHoldsKeys } from './keyGuard';

export interface ViewerKeyActions {
  scroller: RefObject<HTMLElement | null>;
  zoomIn(): void;
  zoomOut(): void;
  fitWidth(): void;
  goTo(page: number): void;
  currentPage: number;
  pageCount: number;
  pageStep(): number;
  openSearch(): void;
  closeSearch(): void;
  save?: () => void;
  print?: () => void;
  selectAll?: () => void;
  undo?: () => void;
  redo?: () => void;
  /** True while the document must not change under the keys (signatures being applied). */
  paused?: boolean;
}

function isTextInput(target: EventTarget | null): boolean {
  if (!(target instanceof HTMLElement)) return false;
  // A focused slider takes Home, End and the arrows itself.
  if (target.getAttribute('role') === 'slider') return true;
  return target.isContentEditable || ['INPUT', 'TEXTAREA', 'SELECT'].includes(target.tagName);
}

export function useViewerKeys(actions: ViewerKeyActions): void {
  const live = useRef(actions);
  live.current = actions;
  useEffect(() => {
    let pointerOver = false;
    const element = live.current.scroller.current?.parentElement;
    const enter = () => (pointerOver = true);
    const leave = () => (pointerOver = false);
    element?.addEventListener('pointerenter', enter);
    element?.addEventListener('pointerleave', leave);

    const onKey = (event: KeyboardEvent) => {
      const a = live.current;
      if (a.paused || dialogHoldsKeys()) return;
      const command = event.ctrlKey || event.metaKey;
      const typing = isTextInput(event.target);
      const key = event.key.toLowerCase();
      const take = (run: () => void) => {
        event.preventDefault();
        event.stopPropagation();
        run();
      };
      if (pointerOver && command && key === 'f') return take(a.openSearch);
      if (pointerOver && command && key === 's' && !event.shiftKey && a.save) return take(a.save);
      if (pointerOver && command && key === 'z' && !typing)
        return take(() => (event.shiftKey ? a.redo?.() : a.undo?.()));
      if (pointerOver && command && key === 'y' && !typing) return take(() => a.redo?.());
      if (typing) return;
      if (command && key === 'p' && a.print) return take(a.print);
      if (command && key === 'a' && a.selectAll) return take(a.selectAll);
      if (command && (key === '=' || key === '+')) return take(a.zoomIn);
      if (command && (key === '-' || key === '_')) return take(a.zoomOut);
      if (command && key === '0') return take(a.fitWidth);
      if (!pointerOver || command) return;
      if (event.key === 'Home') return take(() => a.goTo(1));
      if (event.key === 'End') return take(() => a.goTo(a.pageCount));
      if (event.key === 'PageDown') return take(() => a.goTo(a.currentPage + a.pageStep()));
      if (event.key === 'PageUp') return take(() => a.goTo(a.currentPage - a.pageStep()));
      if (event.key === 'Escape') a.closeSearch();
    };
    window.addEventListener('keydown', onKey, true);
    return () => {
      window.removeEventListener('keydown', onKey, true);
      element?.removeEventListener('pointerenter', enter);
      element?.removeEventListener('pointerleave', leave);
    };
  }, []);
}
