// Text selection on the pages: the viewer's word, line and right-click picks, select-all
// over every page (also those not on screen) and what a copy puts on the clipboard.
import { useCallback, useEffect, useRef, useState, type RefObject } from 'react';

import type { ViewerDocument } from '../document/ViewerDocument';
import {
  charAtPoint,
  documentText,
  formattedSelection,
  selectLineAt,
  selectShownText,
  selectWordAt,
} from './textPicking';
import { registerShortcut } from '../../services/keyboard/keyDispatcher';
import { SHORTCUT_PRIORITY } from '../../services/keyboard/priorities';
import { isLineClick } from './wordPick';

export interface TextSelectionApi {
  hasSelection: boolean;
  selectAll(): void;
  getFormattedSelection(): string;
  copyToClipboard(): void;
}

function isTextInput(target: EventTarget | null): boolean {
  return (
    target instanceof HTMLElement &&
    (target.isContentEditable || ['INPUT', 'TEXTAREA', 'SELECT'].includes(target.tagName))
  );
}

const inTextLayer = (target: EventTarget | null) =>
  target instanceof Element && target.closest('.textLayer') !== null;

export function useTextSelection(
  scroller: RefObject<HTMLElement | null>,
  document: ViewerDocument | null,
): TextSelectionApi {
  // Set by select-all until the next press: the pages off screen have no text layer to
  // select, so their text is read from the document for the copy.
  const whole = useRef<{ text: string | null } | null>(null);
  const [hasSelection, setHasSelection] = useState(false);

  const getFormattedSelection = useCallback(() => {
    const root = scroller.current;
    if (!root) return '';
    if (whole.current?.text) return whole.current.text;
    return formattedSelection(window.getSelection(), root);
  }, [scroller]);

  const selectAll = useCallback(() => {
    const root = scroller.current;
    if (!document || !root) return;
    selectShownText(root);
    const mark: { text: string | null } = { text: null };
    whole.current = mark;
    setHasSelection(true);
    void Promise.all(Array.from({ length: document.pageCount }, (_, index) => document.text(index))).then(
      (pages) => {
        mark.text = documentText(pages);
      },
      (error: unknown) => console.error('[viewer] Could not read the text of every page:', error),
    );
  }, [document, scroller]);

  const copyToClipboard = useCallback(() => {
    const text = getFormattedSelection();
    if (text) void navigator.clipboard.writeText(text).catch(() => undefined);
  }, [getFormattedSelection]);

  useEffect(() => {
    const root = scroller.current;
    if (!root) return;
    let lastDouble: { time: number; x: number; y: number } | null = null;

    const onMouseDown = (event: MouseEvent) => {
      if (event.button !== 0 || !inTextLayer(event.target)) return;
      const click = { time: event.timeStamp, x: event.clientX, y: event.clientY };
      if (event.detail >= 3 || (event.detail === 1 && isLineClick(lastDouble, click))) {
        // A third click would take the whole page in the browser; here it takes the line,
        // and only when it follows the double-click closely.
        const line = isLineClick(lastDouble, click);
        lastDouble = null;
        if (event.detail >= 3 || line) event.preventDefault();
        if (line) selectLineAt(event.clientX, event.clientY);
        return;
      }
      if (event.detail === 2) {
        lastDouble = click;
        event.preventDefault();
        if (!selectWordAt(event.clientX, event.clientY)) window.getSelection()?.removeAllRanges();
      }
    };
    // A right-click with nothing selected picks the word under the pointer.
    const onContextMenu = (event: MouseEvent) => {
      const selection = window.getSelection();
      if (selection && !selection.isCollapsed && formattedSelection(selection, root) !== '') return;
      if (charAtPoint(event.clientX, event.clientY)) selectWordAt(event.clientX, event.clientY);
    };
    root.addEventListener('mousedown', onMouseDown, true);
    root.addEventListener('contextmenu', onContextMenu, true);
    return () => {
      root.removeEventListener('mousedown', onMouseDown, true);
      root.removeEventListener('contextmenu', onContextMenu, true);
    };
  }, [scroller, document]);

  useEffect(() => {
    const root = scroller.current;
    if (!root) return;
    const forget = () => {
      whole.current = null;
    };
    // Any key but selecting all and copying ends a whole-document selection; the key goes on.
    const removeKeys = registerShortcut({
      id: 'text-selection-watch',
      scope: 'before-focus',
      priority: SHORTCUT_PRIORITY.textSelectionWatch,
      whileTyping: true,
      inDialog: true,
      keyTest: (event) =>
        !['Control', 'Meta', 'Shift', 'Alt'].includes(event.key) &&
        !((event.ctrlKey || event.metaKey) && ['a', 'c'].includes(event.key.toLowerCase())),
      perform: () => {
        forget();
        return false;
      },
    });
    const onCopy = (event: ClipboardEvent) => {
      if (isTextInput(event.target) || !event.clipboardData) return;
      const text = getFormattedSelection();
      if (!text) return;
      event.clipboardData.setData('text/plain', text);
      event.preventDefault();
    };
    const onSelectionChange = () => {
      const selection = window.getSelection();
      const selected =
        whole.current !== null ||
        (!!selection &&
          !selection.isCollapsed &&
          selection.rangeCount > 0 &&
          root.contains(selection.anchorNode));
      setHasSelection((current) => (current === selected ? current : selected));
    };
    window.addEventListener('pointerdown', forget, true);
    window.document.addEventListener('copy', onCopy);
    window.document.addEventListener('selectionchange', onSelectionChange);
    return () => {
      window.removeEventListener('pointerdown', forget, true);
      removeKeys();
      window.document.removeEventListener('copy', onCopy);
      window.document.removeEventListener('selectionchange', onSelectionChange);
    };
  }, [scroller, getFormattedSelection]);

  return { hasSelection, selectAll, getFormattedSelection, copyToClipboard };
}
