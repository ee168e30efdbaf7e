import { flushSync } from 'react-dom';

/** Runs a panel change inside the browser's view transition, where it has one and motion is welcome. */
export function withViewTransition(change: () => void): void {
  const start = (document as Document & { startViewTransition?: (update: () => void) => unknown })
    .startViewTransition;
  const reduced = window.matchMedia?.('(prefers-reduced-motion: reduce)').matches ?? false;
  if (!start || reduced) {
    change();
    return;
  }
  start.call(document, () => flushSync(change));
}
