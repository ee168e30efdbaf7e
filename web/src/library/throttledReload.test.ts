// @vitest-environment node
import { afterEach, describe, expect, it, vi } from 'vitest';

import { createThrottledReload } from './throttledReload';

afterEach(() => vi.useRealTimers());

describe('throttled reload', () => {
  it('loads at most once per 300 ms and delivers only the newest answer', async () => {
    vi.useFakeTimers();
    const resolvers: Array<(value: number) => void> = [];
    const load = vi.fn(() => new Promise<number>((resolve) => resolvers.push(resolve)));
    const delivered: number[] = [];
    const reload = createThrottledReload(
      load,
      (value) => delivered.push(value),
      () => undefined,
    );

    reload.request();
    reload.request();
    reload.request();
    expect(load).toHaveBeenCalledTimes(1);
    await vi.advanceTimersByTimeAsync(299);
    expect(load).toHaveBeenCalledTimes(1);
    await vi.advanceTimersByTimeAsync(1);
    expect(load).toHaveBeenCalledTimes(2);

    resolvers[1]!(2);
    resolvers[0]!(1);
    await vi.advanceTimersByTimeAsync(0);
    expect(delivered).toEqual([2]);
  });

  it('reports a failed load and stops delivering once stopped', async () => {
    const failures: unknown[] = [];
    const delivered: number[] = [];
    const reload = createThrottledReload(
      () => Promise.reject(new Error('no store')),
      (value: number) => delivered.push(value),
      (error) => failures.push(error),
    );
    reload.request();
    await vi.waitFor(() => expect(failures).toHaveLength(1));
    reload.stop();
    reload.request();
    expect(delivered).toEqual([]);
  });
});
