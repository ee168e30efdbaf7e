// @vitest-environment node
import { describe, expect, it } from 'vitest';

import { ThumbnailPictures } from './thumbnailPictures';

/** Draws that finish when the test says, remembering the order they were asked in. */
function drawer() {
  const asked: number[] = [];
  const pending = new Map<number, { resolve: (url: string) => void; reject: (error: Error) => void }>();
  const revoked: string[] = [];
  return {
    asked,
    revoked,
    running: () => pending.size,
    draw: (pageIndex: number) => {
      asked.push(pageIndex);
      return new Promise<string>((resolve, reject) => pending.set(pageIndex, { resolve, reject }));
    },
    release: (url: string) => void revoked.push(url),
    async finish(pageIndex: number, fail = false) {
      const draw = pending.get(pageIndex)!;
      pending.delete(pageIndex);
      if (fail) draw.reject(new Error('unreadable'));
      else draw.resolve(`blob:${pageIndex}`);
      await new Promise((resolve) => setTimeout(resolve, 0));
    },
    async finishAll() {
      while (pending.size > 0) await this.finish([...pending.keys()][0]!);
    },
  };
}

const range = (from: number, to: number) => Array.from({ length: to - from + 1 }, (_, index) => from + index);

describe('thumbnail pictures', () => {
  it('draws the current page and its neighbours first, then the pages near the view from its middle, three at a time', async () => {
    const pages = drawer();
    const pictures = new ThumbnailPictures<string>(1000, 500, pages);
    expect(pages.asked).toEqual([500, 499, 501]);
    pictures.setNear(range(10, 14));
    await pages.finishAll();
    await pages.finishAll();
    await pages.finishAll();
    await pages.finishAll();
    expect(pages.asked).toEqual([500, 499, 501, 498, 502, 497, 503, 12, 11, 13, 10, 14]);
    // Pages far from the view are never drawn: the list had a thousand.
    expect(pictures.picture(700)).toBeUndefined();
  });

  it('lets the pictures farthest from the view go once more than the spare are kept, and tells their places', async () => {
    const pages = drawer();
    const pictures = new ThumbnailPictures<string>(100, 0, { ...pages, spare: 2 });
    pictures.setNear(range(0, 3));
    await pages.finishAll();
    await pages.finishAll();
    const told: number[] = [];
    for (const index of range(0, 3)) pictures.subscribe(index, () => told.push(index));
    pictures.setNear(range(50, 53));
    // Pages 0-3 are kept while 50-53 are drawn: the spare two stay, the farthest go first.
    await pages.finishAll();
    await pages.finishAll();
    expect(told.sort()).toEqual([0, 1]);
    expect(pages.revoked.sort()).toEqual(['blob:0', 'blob:1']);
    expect([0, 1, 2, 3, 50, 53].map((index) => pictures.picture(index))).toEqual([
      undefined,
      undefined,
      'blob:2',
      'blob:3',
      'blob:50',
      'blob:53',
    ]);
  });

  it('marks a page that fails once and does not ask for it again', async () => {
    const pages = drawer();
    const pictures = new ThumbnailPictures<string>(10, 0, { ...pages, workers: 1 });
    await pages.finish(0, true);
    pictures.setNear([0, 1]);
    await pages.finishAll();
    pictures.setNear([0, 1]);
    expect(pictures.picture(0)).toBe('failed');
    expect(pages.asked.filter((index) => index === 0)).toHaveLength(1);
  });

  it('lets every picture go when closed, and those still being drawn as they arrive', async () => {
    const pages = drawer();
    const pictures = new ThumbnailPictures<string>(10, 0, { ...pages, workers: 2 });
    await pages.finish(0);
    pictures.close();
    expect(pages.revoked).toEqual(['blob:0']);
    await pages.finishAll();
    expect(pages.revoked.sort()).toEqual(['blob:0', 'blob:1', 'blob:2']);
    pictures.setNear([5]);
    expect(pages.running()).toBe(0);
  });
});
