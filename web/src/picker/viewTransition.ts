import { flushSync } from 'react-dom';

type Start = (update: () => void) => { updateCallbackDone?: Promise<unknown> } | undefined;

/** The change of the last transition whose update has not run yet (the browser captures first). */
let pending: Promise<unknown> | null = null;

/** Runs a panel change inside the browser's view transition, where it has one and motion is welcome. */
export function withViewTransition(change: () => void): void {
  const start = (document as Document & { startViewTransition?: Start }).startViewTransition;
  const reduced = window.matchMedia?.('(prefers-reduced-motion: reduce)').matches ?? false;
  if (!start || reduced) {
    withoutViewTransition(change);
    return;
  }
  const done = start.call(document, () => flushSync(change))?.updateCallbackDone;
  if (!done) return;
  const settled = done.then(
    () => undefined,
    () => undefined,
  );
  pending = settled;
  void settled.then(() => {
    if (pending === settled) pending = null;
  });
}

/**
 * Runs a change at once, or, while a transition's own change still waits for the browser's
 * picture, right after it: a tool chosen just after "Back to all tools" must not be undone
 * by that earlier change running later.
 */
export function withoutViewTransition(change: () => void): void {
  if (pending) void pending.then(change);
  else change();
}
