import { useDeferredValue } from 'react';

import type { PageSummary } from '../model/snapshot';
import { useEditorFields } from '../store/useEditorState';

/** The pages a keystroke in a run box published; null when the last change came from elsewhere. */
let typedPages: readonly PageSummary[] | null = null;

/** Called by a run box after its keystroke's edit: those pages may reach the panels late. */
export function markTypedPages(pages: readonly PageSummary[]): void {
  typedPages = pages;
}

/**
 * The pages as the inspector shows them. Pages published by a keystroke follow at a lower
 * priority than the stage, so the keystroke's own frame holds only the typed text and its
 * page; any other change (a button of the panel, undo, a new document) shows at once.
 */
export function usePanelPages(): readonly PageSummary[] {
  const { pages } = useEditorFields('pages');
  const deferred = useDeferredValue(pages);
  return pages === typedPages ? deferred : pages;
}
