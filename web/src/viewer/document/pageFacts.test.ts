import type { PdfPageObject } from '@embedpdf/models';
import { describe, expect, it, vi } from 'vitest';

import { PAGE_FACTS_BATCH, PageFacts, type ReadPageObjects } from './pageFacts';

const page = (index: number, width = 612, height = 792): PdfPageObject => ({
  index,
  size: { width, height },
  rotation: 0,
  objectNumber: index + 10,
});

/** A document of `count` pages, each page's width its number, read as the engine reads them. */
function reader(count: number) {
  const calls: Array<[number, number]> = [];
  let fail = false;
  const read: ReadPageObjects = (from, to) => {
    calls.push([from, to]);
    if (fail) return Promise.reject(new Error('the worker has gone'));
    return Promise.resolve(
      Array.from({ length: Math.min(to, count) - from }, (_, at) => page(from + at, from + at + 1)),
    );
  };
  return { calls, read, failNext: (value: boolean) => (fail = value) };
}

const settle = () => new Promise((resolve) => setTimeout(resolve, 0));

describe('page facts of a long document, read after its open', () => {
  it('lays out pages not read with page 1 and reads the rest in order, a batch at a time', async () => {
    const count = PAGE_FACTS_BATCH * 2 + 50;
    const { calls, read } = reader(count);
    const facts = new PageFacts([page(0, 1), page(1, 2)], count, read);
    expect(facts.sizes).toHaveLength(count);
    expect(facts.sizes[count - 1]).toEqual({ width: 1, height: 792 });
    expect([facts.isKnown(1), facts.isKnown(2), facts.complete]).toEqual([true, false, false]);
    const listener = vi.fn();
    facts.subscribe(listener);

    const far = facts.whenKnown(count - 1);
    // Asking again while the reading runs starts no second reading.
    facts.readRest();
    expect((await far).size.width).toBe(count);
    expect(calls).toEqual([
      [2, 2 + PAGE_FACTS_BATCH],
      [2 + PAGE_FACTS_BATCH, 2 + 2 * PAGE_FACTS_BATCH],
      [2 + 2 * PAGE_FACTS_BATCH, count],
    ]);
    expect(listener).toHaveBeenCalledTimes(3);
    expect(facts.complete).toBe(true);
    expect(facts.sizes.map((size) => size.width)).toEqual(
      Array.from({ length: count }, (_, index) => index + 1),
    );
    // A page read is answered at once, and nothing is read again.
    expect((await facts.whenKnown(5)).objectNumber).toBe(15);
    expect(calls).toHaveLength(3);
  });

  it('keeps the stand-in of a page the engine cannot read, and goes on', async () => {
    const read: ReadPageObjects = (from, to) =>
      Promise.resolve(
        Array.from({ length: to - from }, (_, at) => (from + at === 3 ? null : page(from + at, 300))),
      );
    const facts = new PageFacts([page(0, 100)], 5, read);
    expect((await facts.whenKnown(4)).size.width).toBe(300);
    expect(facts.sizes.map((size) => size.width)).toEqual([100, 300, 300, 100, 300]);
    expect(facts.isKnown(3)).toBe(true);
  });

  it('fails the pages waiting when the reading fails or the document closes, and reads again when asked', async () => {
    const { calls, read, failNext } = reader(10);
    const facts = new PageFacts([page(0)], 10, read);
    failNext(true);
    await expect(facts.whenKnown(4)).rejects.toThrow('the worker has gone');
    expect(facts.isKnown(4)).toBe(false);
    failNext(false);
    expect((await facts.whenKnown(4)).size.width).toBe(5);
    expect(calls).toEqual([
      [1, 10],
      [1, 10],
    ]);

    const closing = new PageFacts([page(0)], 10, () => new Promise(() => undefined));
    const waiting = closing.whenKnown(9);
    closing.close();
    await expect(waiting).rejects.toThrow('closed');
    await expect(closing.whenKnown(9)).rejects.toThrow('closed');
    await settle();
    await expect(facts.whenKnown(10)).rejects.toThrow(RangeError);
  });

  it('reads nothing for a document whose open read every page', () => {
    const read = vi.fn<ReadPageObjects>();
    const facts = new PageFacts([page(0), page(1)], 2, read);
    facts.readRest();
    expect(facts.complete).toBe(true);
    expect(read).not.toHaveBeenCalled();
  });
});
