// The page's one comparison: its parameters, run and result outlive the panel while the
// tool is open, and the Compare view reads the same state.
import { useSyncExternalStore } from 'react';

import { pdfjsResourceUrls } from '../../engines/pdfjs';
import { showToast } from '../../ui/toasts/toastStore';
import { extractDocumentText } from './operation/extractText';
import { CompareOperation, type WorkerLike } from './operation/compareOperation';
import type { CompareState } from './operation/resultTypes';
import { pageImages } from './view/pageImages';

export const COMPARE_TOOL_ID = 'compare';
export const COMPARE_WORKBENCH = 'custom:compare' as const;

/** Toasts raised outside the component tree; the panel hands in its dismiss. */
let dismiss: (id: string) => void = () => undefined;
export function setToastDismiss(next: (id: string) => void): void {
  dismiss = next;
}

let operation: CompareOperation | null = null;

export function compareOperation(): CompareOperation {
  if (operation) return operation;
  const created = new CompareOperation({
    extractText: extractDocumentText,
    createTextWorker: () =>
      new Worker(new URL('./textWorker.ts', import.meta.url), { type: 'module' }) as unknown as WorkerLike,
    createPixelWorker: () =>
      new Worker(new URL('./pixelWorker.ts', import.meta.url), { type: 'module' }) as unknown as WorkerLike,
    showToast: (options) => {
      const id = options.id ?? `compare-${Math.random().toString(36).slice(2)}`;
      showToast({ ...options, id });
      return id;
    },
    dismissToast: (id) => dismiss(id),
    createObjectUrl: (blob) => URL.createObjectURL(blob),
    revokeObjectUrl: (url) => URL.revokeObjectURL(url),
    pdfjsResources: pdfjsResourceUrls,
    now: () => performance.now(),
  });
  // Page images belong to the result they were drawn for.
  let shownResult = created.getState().result;
  created.subscribe(() => {
    const { result } = created.getState();
    if (result === shownResult) return;
    shownResult = result;
    pageImages.releaseAll();
  });
  operation = created;
  return created;
}

export function useCompareState(): CompareState {
  const current = compareOperation();
  return useSyncExternalStore(current.subscribe, current.getState);
}
