import { useEffect, useRef } from 'react';

import { useWorkbenchBar } from '../services/workbench/WorkbenchBarProvider';
import { isInsideDialog } from './editableTarget';

/** In reader mode Ctrl+F (⌘F) opens the viewer's document search instead of the browser's. */
export function useReaderFindShortcut(readerMode: boolean, apple: boolean): void {
  const { actions } = useWorkbenchBar();
  const find = useRef<(() => void) | undefined>(undefined);
  find.current = actions['viewer-search'];

  useEffect(() => {
    if (!readerMode) return;
    const onKeyDown = (event: KeyboardEvent) => {
      const command = apple ? event.metaKey : event.ctrlKey;
      if (!command || event.altKey || event.shiftKey || event.code !== 'KeyF') return;
      if (isInsideDialog(event.target)) return;
      const open = find.current;
      if (!open) return;
      event.preventDefault();
      open();
    };
    window.addEventListener('keydown', onKeyDown);
    return () => window.removeEventListener('keydown', onKeyDown);
  }, [readerMode, apple]);
}
