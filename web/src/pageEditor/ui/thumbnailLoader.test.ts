// @vitest-environment node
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

/** Loads that wait until the test settles them, by key. */
function jobBoard() {
  const jobs = new Map<string, ReturnType<typeof deferred>>();
  const load = (key: string) => () => {
    const job = deferred();
    jobs.set(key, job);
    return job.promise;
  };
  return { jobs, load };
}

describe('page editor thumbnails', () => {
  it('keeps at most the limit in flight, skips pages that left the view, and announces pictures as they come', async () => {
    vi.useFakeTimers();
    const loader = new ThumbnailLoader(2, 60);
    const { jobs, load } = jobBoard();
    const heard = vi.fn();
    loader.subscribe(heard);
    for (const key of ['a', 'b', 'c', 'd']) loader.want(key, load(key));
    loader.unwant('c');
    await vi.advanceTimersByTimeAsync(0);
    expect([...jobs.keys()]).toEqual(['a', 'b']);

    jobs.get('a')!.resolve('data:a');
    jobs.get('b')!.reject(new Error('broken'));
    vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    await vi.advanceTimersByTimeAsync(0);
    expect([...jobs.keys()]).toEqual(['a', 'b', 'd']);
    expect(loader.inFlight()).toBe(1);
    expect(loader.idle()).toBe(false);
    // Those settled in one turn are announced at once, together.
    expect(heard).toHaveBeenCalledTimes(1);
    expect([loader.get('a'), loader.get('b')]).toEqual(['data:a', undefined]);
    // The next too, without waiting out an interval after the last announcement.
    jobs.get('d')!.resolve('data:d');
    await vi.advanceTimersByTimeAsync(0);
    expect(heard).toHaveBeenCalledTimes(2);
    expect(loader.get('d')).toBe('data:d');
    // Every page asked for has its picture or failed (the one that left is forgotten).
    expect(loader.idle()).toBe(true);

    loader.want('a', load('a-again'));
    loader.want('b', load('b-again'));
    expect(jobs.has('a-again') || jobs.has('b-again')).toBe(false);
  });

  it('draws pictures for tiles in the view first, and the margin one interval after the last of them', async () => {
    vi.useFakeTimers();
    const loader = new ThumbnailLoader(1, 60);
    const { jobs, load } = jobBoard();
    const started = () => [...jobs.keys()];
    const finish = async (key: string) => {
      jobs.get(key)!.resolve(`data:${key}`);
      await vi.advanceTimersByTimeAsync(0);
    };

    // Asked in one go, margin tiles (above the view) first: the view's start first.
    loader.want('m1', load('m1'), false);
    loader.want('m2', load('m2'), false);
    loader.want('v1', load('v1'), true);
    loader.want('m3', load('m3'), false);
    // A tile scrolled into the view while waiting moves up; asked again without saying, it keeps that.
    loader.want('m3', load('m3'), true);
    loader.want('m3', load('m3'));
    await vi.advanceTimersByTimeAsync(0);
    expect(started()).toEqual(['v1']);

    await finish('v1');
    expect(started()).toEqual(['v1', 'm3']);
    await finish('m3');
    // Nothing running, but the margin waits its turn.
    expect(loader.idle()).toBe(false);
    // The last picture for the view is shown before the margin takes the thread again.
    await vi.advanceTimersByTimeAsync(59);
    expect(started()).toEqual(['v1', 'm3']);
    await vi.advanceTimersByTimeAsync(1);
    expect(started()).toEqual(['v1', 'm3', 'm1']);
    // With nothing for the view asked lately, the margin goes on without waiting.
    await finish('m1');
    expect(started()).toEqual(['v1', 'm3', 'm1', 'm2']);
    expect(['v1', 'm3', 'm1'].map((key) => loader.get(key))).toEqual(['data:v1', 'data:m3', 'data:m1']);

    // Closed while the margin waits: nothing more starts.
    loader.want('v2', load('v2'), true);
    loader.want('m4', load('m4'), false);
    await finish('m2');
    await finish('v2');
    loader.close();
    await vi.advanceTimersByTimeAsync(120);
    expect(started()).toEqual(['v1', 'm3', 'm1', 'm2', 'v2']);
  });

  it('asks for one batch from a standstill and fills up to the limit once the first picture arrives', async () => {
    vi.useFakeTimers();
    const loader = new ThumbnailLoader(12, 60, 10);
    const { jobs, load } = jobBoard();
    const keys = Array.from({ length: 16 }, (_, index) => `p${index + 1}`);
    for (const key of keys) loader.want(key, load(key), true);
    await vi.advanceTimersByTimeAsync(0);
    expect([...jobs.keys()]).toEqual(keys.slice(0, 10));

    jobs.get('p1')!.resolve('data:p1');
    await vi.advanceTimersByTimeAsync(0);
    expect([...jobs.keys()]).toEqual(keys.slice(0, 13));
    expect(loader.inFlight()).toBe(12);
  });
});
