// @vitest-environment node
import { describe, expect, it } from 'vitest';

import { runPool, thumbnailOrder } from './thumbnailQueue';

describe('thumbnail order', () => {
  it.each([
    [10, 5, [5, 4, 6, 3, 7, 2, 8, 0, 1, 9]],
    [5, 0, [0, 1, 2, 3, 4]],
    [3, 2, [2, 1, 0]],
    [0, 0, []],
  ])('%i pages around %i', (count, current, expected) => {
    expect(thumbnailOrder(count, current)).toEqual(expected);
  });
});

describe('worker pool', () => {
  it('never runs more than the given number at once and stops on abort', async () => {
    let running = 0;
    let peak = 0;
    const done: number[] = [];
    const controller = new AbortController();
    await runPool(
      Array.from({ length: 12 }, (_, index) => index),
      3,
      async (item) => {
        running++;
        peak = Math.max(peak, running);
        await new Promise((resolve) => setTimeout(resolve, 1));
        running--;
        done.push(item);
        if (item === 5) controller.abort();
      },
      controller.signal,
    );
    expect(peak).toBe(3);
    expect(done.length).toBeLessThan(12);
  });
});
