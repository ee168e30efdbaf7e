import { afterEach, describe, expect, it, vi } from 'vitest';

import { ThumbnailLoader } from './thumbnailLoader';

afterEach(() => vi.useRealTimers());

function deferred() {
  let resolve!: (value: string | null) => void;
  let reject!: (error: unknown) => void;
  const promise = new Promise<string | null>((ok, fail) => {
    resolve = ok;
    reject = fail;
  });
  return { promise, resolve, reject };
}

describe('page editor thumbnails', () => {
  it('keeps at most the limit in flight, skips pages that left the view, and announces in batches', async () => {
    vi.useFakeTimers();
    const loader = new ThumbnailLoader(2, 60);
    const jobs = new Map<string, ReturnType<typeof deferred>>();
    const load = (key: string) => () => {
      const job = deferred();
      jobs.set(key, job);
      return job.promise;
    };
    const heard = vi.fn();
    loader.subscribe(heard);
    for (const key of ['a', 'b', 'c', 'd']) loader.want(key, load(key));
    loader.unwant('c');
    expect([...jobs.keys()]).toEqual(['a', 'b']);

    jobs.get('a')!.resolve('data:a');
    jobs.get('b')!.reject(new Error('broken'));
    vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    await vi.advanceTimersByTimeAsync(0);
    expect([...jobs.keys()]).toEqual(['a', 'b', 'd']);
    expect(loader.inFlight()).toBe(1);
    expect(heard).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(60);
    expect(heard).toHaveBeenCalledTimes(1);
    expect([loader.get('a'), loader.get('b')]).toEqual(['data:a', undefined]);

    loader.want('a', load('a-again'));
    loader.want('b', load('b-again'));
    expect(jobs.has('a-again') || jobs.has('b-again')).toBe(false);
  });
});
