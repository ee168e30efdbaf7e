export const RELOAD_INTERVAL_MS = 300;

/**
 * Runs a load at most once per interval; requests in between fold into one run
 * at the end of the interval, and only the newest run's answer is delivered.
 */
export function createThrottledReload<T>(
  load: () => Promise<T>,
  deliver: (value: T) => void,
  fail: (error: unknown) => void,
  interval = RELOAD_INTERVAL_MS,
) {
  let lastStart = -Infinity;
  let timer: ReturnType<typeof setTimeout> | null = null;
  let generation = 0;
  let stopped = false;

  const run = () => {
    timer = null;
    lastStart = Date.now();
    const mine = ++generation;
    load().then(
      (value) => {
        if (!stopped && mine === generation) deliver(value);
      },
      (error: unknown) => {
        if (!stopped && mine === generation) fail(error);
      },
    );
  };

  return {
    request(): void {
      if (stopped || timer !== null) return;
      const wait = lastStart + interval - Date.now();
      if (wait <= 0) run();
      else timer = setTimeout(run, wait);
    },
    stop(): void {
      stopped = true;
      if (timer !== null) clearTimeout(timer);
    },
  };
}
