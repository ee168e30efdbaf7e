// The viewer's keys. Zoom and select keys work anywhere outside text fields; search,
// save, undo and page keys also while the pointer is over the pages. None of them acts
// behind an open dialog, nor while signatures are being applied.
import { useEffect, useRef, type RefObject } from 'react';

import type { ShortcutEntry } from '../../services/keyboard/keyDispatcher';
import { SHORTCUT_PRIORITY } from '../../services/keyboard/priorities';
import { useShortcuts } from '../../services/keyboard/useShortcut';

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

/** Ctrl or ⌘ with the key, Alt free. */
const commandKey = (event: KeyboardEvent, ...keys: string[]) =>
  (event.ctrlKey || event.metaKey) && keys.includes(event.key.toLowerCase());

export function useViewerKeys(actions: ViewerKeyActions): void {
  const pointerOver = useRef(false);
  useEffect(() => {
    const element = actions.scroller.current?.parentElement;
    const enter = () => (pointerOver.current = true);
    const leave = () => (pointerOver.current = false);
    element?.addEventListener('pointerenter', enter);
    element?.addEventListener('pointerleave', leave);
    return () => {
      element?.removeEventListener('pointerenter', enter);
      element?.removeEventListener('pointerleave', leave);
    };
    // The scroller's element lives as long as the view.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, []);

  const a = actions;
  const take = (run: () => void) => (event: KeyboardEvent) => {
    event.preventDefault();
    run();
  };
  const overPages = (test: (event: KeyboardEvent) => boolean) => (event: KeyboardEvent) =>
    pointerOver.current && test(event);
  const plain = (key: string) => (event: KeyboardEvent) =>
    pointerOver.current && !event.ctrlKey && !event.metaKey && event.key === key;
  const entry = (
    id: string,
    keyTest: (event: KeyboardEvent) => boolean,
    perform: (event: KeyboardEvent) => void | boolean,
    whileTyping = false,
  ): ShortcutEntry => ({
    id: `viewer-${id}`,
    scope: 'before-focus',
    priority: SHORTCUT_PRIORITY.viewer,
    whileTyping,
    keyTest: (event) => !a.paused && keyTest(event),
    perform,
  });
  useShortcuts([
    // Over the pages, search and save answer from a field too.
    entry(
      'find',
      overPages((event) => commandKey(event, 'f')),
      take(a.openSearch),
      true,
    ),
    entry(
      'save',
      overPages((event) => commandKey(event, 's') && !event.shiftKey && a.save !== undefined),
      take(() => a.save?.()),
      true,
    ),
    entry(
      'undo',
      overPages((event) => commandKey(event, 'z')),
      (event) => take(() => (event.shiftKey ? a.redo?.() : a.undo?.()))(event),
    ),
    entry(
      'redo',
      overPages((event) => commandKey(event, 'y')),
      take(() => a.redo?.()),
    ),
    entry(
      'print',
      (event) => commandKey(event, 'p') && a.print !== undefined,
      take(() => a.print?.()),
    ),
    entry(
      'select-all',
      (event) => commandKey(event, 'a') && a.selectAll !== undefined,
      take(() => a.selectAll?.()),
    ),
    entry('zoom-in', (event) => commandKey(event, '=', '+'), take(a.zoomIn)),
    entry('zoom-out', (event) => commandKey(event, '-', '_'), take(a.zoomOut)),
    entry('fit-width', (event) => commandKey(event, '0'), take(a.fitWidth)),
    entry(
      'first-page',
      plain('Home'),
      take(() => a.goTo(1)),
    ),
    entry(
      'last-page',
      plain('End'),
      take(() => a.goTo(a.pageCount)),
    ),
    entry(
      'page-down',
      plain('PageDown'),
      take(() => a.goTo(a.currentPage + a.pageStep())),
    ),
    entry(
      'page-up',
      plain('PageUp'),
      take(() => a.goTo(a.currentPage - a.pageStep())),
    ),
    // Escape closes the search and still reaches the focused control.
    entry('close-search', plain('Escape'), () => {
      a.closeSearch();
      return false;
    }),
  ]);
}
