// The text item being spoken, shared between the reader and the page overlays.
import { useSyncExternalStore } from 'react';

export interface SpokenTarget {
  pageIndex: number;
  itemIndex: number;
}

let current: SpokenTarget | null = null;
const listeners = new Set<() => void>();

export function setSpokenTarget(target: SpokenTarget | null): void {
  current = target;
  listeners.forEach((listener) => listener());
}

export function useSpokenTarget(): SpokenTarget | null {
  return useSyncExternalStore(
    (listener) => {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    () => current,
  );
}
