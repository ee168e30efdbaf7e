// @vitest-environment node
import { describe, expect, it, vi } from 'vitest';

import { RenderTurns } from './renderTurns';

describe('page pictures take turns', () => {
  it('one at a time in the order asked; a wait given up leaves the line; ending twice ends once', async () => {
    const turns = new RenderTurns();
    const order: string[] = [];
    const ask = (name: string, signal = new AbortController().signal) =>
      turns.take(signal).then(
        (end) => {
          order.push(name);
          return end;
        },
        () => {
          order.push(`${name} gave up`);
          return () => undefined;
        },
      );
    const endFirst = await ask('page 1');
    const leaving = new AbortController();
    const second = ask('page 2', leaving.signal);
    const third = ask('page 3');
    const fourth = ask('page 4');
    await Promise.resolve();
    expect(order).toEqual(['page 1']);

    leaving.abort();
    await second;
    endFirst();
    endFirst();
    const endThird = await third;
    await Promise.resolve();
    expect(order).toEqual(['page 1', 'page 2 gave up', 'page 3']);
    endThird();
    await fourth;
    expect(order).toEqual(['page 1', 'page 2 gave up', 'page 3', 'page 4']);
  });

  it('gives a free turn to the lowest rank among the asks of one pass, reading ranks as it gives', async () => {
    const turns = new RenderTurns();
    const order: string[] = [];
    const ranks: Record<string, number> = { above: 2, 'in view': 0, below: 1 };
    // Each picture takes a moment, then ends its turn.
    const ask = (name: string) =>
      turns
        .take(new AbortController().signal, () => ranks[name]!)
        .then((end) => {
          order.push(name);
          setTimeout(end, 0);
        });
    // One pass of mounting boxes, top down.
    const all = Promise.all([ask('above'), ask('in view'), ask('below')]);
    for (let tick = 0; tick < 5; tick += 1) await Promise.resolve();
    expect(order).toEqual(['in view']);
    // The page above scrolled into view while it waited; the page below did not move.
    ranks.above = 0;
    await all;
    expect(order).toEqual(['in view', 'above', 'below']);
  });

  it('an already aborted wait never takes a turn', async () => {
    const controller = new AbortController();
    controller.abort();
    await expect(new RenderTurns().take(controller.signal)).rejects.toThrow('CANCELLED');
  });
});

describe('background work waits for the pictures', () => {
  it('settles only once nothing is drawn or waiting for its turn', async () => {
    const turns = new RenderTurns();
    let idle = 0;
    const watch = () => void turns.whenIdle().then(() => (idle += 1));
    watch();
    await Promise.resolve();
    expect(idle).toBe(1);

    const endFirst = await turns.take(new AbortController().signal);
    const second = turns.take(new AbortController().signal);
    watch();
    endFirst();
    await Promise.resolve();
    expect(idle).toBe(1); // page 2 now holds the turn

    const endSecond = await second;
    endSecond();
    await Promise.resolve();
    expect(idle).toBe(2);
  });
});

describe('a picture on its way', () => {
  it('holds background work until it joins the line or gives up', async () => {
    const turns = new RenderTurns();
    let idle = 0;
    const arrived = turns.announce();
    const failed = turns.announce();
    void turns.whenIdle().then(() => (idle += 1));

    const end = await turns.take(new AbortController().signal);
    arrived();
    arrived();
    end();
    await Promise.resolve();
    expect(idle).toBe(0); // the second page is still being fetched

    failed();
    await Promise.resolve();
    expect(idle).toBe(1);
  });
});

describe('size reads wait for a quiet moment', () => {
  it('settles only once pictures have rested for the whole quiet time', async () => {
    vi.useFakeTimers();
    try {
      let clock = 0;
      const turns = new RenderTurns(() => clock);
      const later = async (ms: number) => {
        clock += ms;
        await vi.advanceTimersByTimeAsync(ms);
      };
      let quiet = false;
      const end = await turns.take(new AbortController().signal);
      void turns.whenQuiet(250).then(() => (quiet = true));
      await later(400);
      expect(quiet).toBe(false); // still drawing

      end();
      await later(200);
      const arrived = turns.announce(); // the next page scrolls in before the quiet time is up
      await later(100);
      arrived();
      await later(200);
      expect(quiet).toBe(false);
      await later(60);
      expect(quiet).toBe(true);
    } finally {
      vi.useRealTimers();
    }
  });
});
