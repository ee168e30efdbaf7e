import { useSyncExternalStore } from 'react';

import { NARROW_QUERY } from '../../../services/workbench/narrowQuery';

let narrow: MediaQueryList | null | undefined;
let matches = false;
const listeners = new Set<() => void>();

/**
 * One query list for every view, read once and then kept by its change events: asking
 * the browser on each drawing (the stage draws on every keystroke) made it bring the
 * page's styles up to date first.
 */
function narrowQuery(): MediaQueryList | null {
  if (narrow !== undefined) return narrow;
  narrow = typeof window !== 'undefined' && window.matchMedia ? window.matchMedia(NARROW_QUERY) : null;
  matches = narrow?.matches ?? false;
  narrow?.addEventListener('change', (event) => {
    matches = event.matches;
    for (const listener of [...listeners]) listener();
  });
  return narrow;
}

const subscribe = (listener: () => void) => {
  narrowQuery();
  listeners.add(listener);
  return () => {
    listeners.delete(listener);
  };
};

const snapshot = () => {
  narrowQuery();
  return matches;
};

/**
 * The phone form of the editor: at the width where the frame shows the tools and the
 * workspace as separate slides, the inspector cannot sit beside the page, so its
 * content moves into sheets over the stage.
 */
export function useCompactLayout(): boolean {
  return useSyncExternalStore(subscribe, snapshot);
}
