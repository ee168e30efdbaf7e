// A file shown in the viewer without being in the workspace (a portfolio member),
// with the action that imports it.
import { useSyncExternalStore } from 'react';

export interface ForeignPreview {
  file: File;
  importFile?: () => Promise<void>;
}

let current: ForeignPreview | null = null;
const listeners = new Set<() => void>();

export function showForeignPreview(preview: ForeignPreview | null): void {
  current = preview;
  listeners.forEach((listener) => listener());
}

export function useForeignPreview(): ForeignPreview | null {
  return useSyncExternalStore(
    (listener) => {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    () => current,
  );
}
