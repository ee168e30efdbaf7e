/**
 * A run's status and progress on their way to the panel's state. Every change of them
 * draws the whole panel and then the page again (about 10 ms in Chromium); one change per
 * reply kept the main thread busy when the next reply of a fast server came in. Changes
 * land at once when the last one is older than the interval, else together at its end;
 * the latest value always lands.
 */
export interface RunFeedback<T> {
  push: (change: Partial<T>) => void;
  /** Hands what is waiting over now. */
  flush: () => void;
  /** Drops what is waiting: the run ended and its final state is set directly. */
  cancel: () => void;
}

export interface FeedbackClock {
  now: () => number;
  setTimeout: (run: () => void, ms: number) => unknown;
  clearTimeout: (handle: unknown) => void;
}

const realClock: FeedbackClock = {
  now: () => performance.now(),
  setTimeout: (run, ms) => setTimeout(run, ms),
  clearTimeout: (handle) => clearTimeout(handle as ReturnType<typeof setTimeout>),
};

/** Often enough for a counter to read as live. */
export const RUN_FEEDBACK_INTERVAL_MS = 200;

export function createRunFeedback<T>(
  apply: (change: Partial<T>) => void,
  intervalMs = RUN_FEEDBACK_INTERVAL_MS,
  clock: FeedbackClock = realClock,
): RunFeedback<T> {
  let pending: Partial<T> | null = null;
  let timer: unknown = null;
  let lastApplied = Number.NEGATIVE_INFINITY;

  const stopTimer = () => {
    if (timer !== null) clock.clearTimeout(timer);
    timer = null;
  };
  const flush = () => {
    stopTimer();
    if (pending === null) return;
    const change = pending;
    pending = null;
    lastApplied = clock.now();
    apply(change);
  };
  return {
    push(change) {
      pending = { ...pending, ...change };
      const wait = lastApplied + intervalMs - clock.now();
      if (wait <= 0) flush();
      else if (timer === null) timer = clock.setTimeout(flush, wait);
    },
    flush,
    cancel() {
      stopTimer();
      pending = null;
    },
  };
}
