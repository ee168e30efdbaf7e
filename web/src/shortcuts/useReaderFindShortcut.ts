import { useRef } from 'react';

import { useWorkbenchBar } from '../services/workbench/WorkbenchBarProvider';
import { isCommandChord } from './binding';
import { isInsideDialog } from '../services/keyboard/editableTarget';
import { SHORTCUT_PRIORITY } from '../services/keyboard/priorities';
import { useShortcut } from '../services/keyboard/useShortcut';

/** In reader mode Ctrl+F (⌘F) opens the viewer's document search instead of the browser's. */
export function useReaderFindShortcut(readerMode: boolean, apple: boolean): void {
  const { actions } = useWorkbenchBar();
  const find = useRef<(() => void) | undefined>(undefined);
  find.current = actions['viewer-search'];

  useShortcut(
    {
      id: 'reader-find',
      priority: SHORTCUT_PRIORITY.feature,
      // The browser's own find would search the page's chrome, not the document: also from a field.
      whileTyping: true,
      keyTest: (event) =>
        isCommandChord(event, 'KeyF', apple) && !isInsideDialog(event.target) && find.current !== undefined,
      perform: (event) => {
        event.preventDefault();
        find.current?.();
      },
    },
    readerMode,
  );
}
