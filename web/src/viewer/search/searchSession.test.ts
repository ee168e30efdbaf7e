// @vitest-environment node
import { describe, expect, it, vi } from 'vitest';

import { READ_BATCH, SearchSessions, type SearchSource } from './searchSession';

function source(pages: string[], gate?: Promise<void>): SearchSource {
  return {
    pageCount: pages.length,
    text: async (index) => {
      if (gate && index === 1) await gate;
      return [{ str: pages[index]! }];
    },
  };
}

describe('search sessions', () => {
  it('finds hits on every page and reports the end', async () => {
    const sessions = new SearchSessions();
    const progress = vi.fn();
    const hits = await sessions.search(source(['alpha', 'beta alpha', 'gamma']), 'alpha', progress);
    expect(hits?.map((hit) => hit.pageIndex)).toEqual([0, 1]);
    expect(progress).toHaveBeenLastCalledWith(expect.objectContaining({ query: 'alpha', done: true }));
    expect(sessions.isRunning).toBe(false);
  });

  it('the newest query wins: the running search stops silently and reports nothing more', async () => {
    let release!: () => void;
    const gate = new Promise<void>((resolve) => (release = resolve));
    const pages = Array.from({ length: 40 }, (_, index) => (index % 2 ? 'old word' : 'new word'));
    const sessions = new SearchSessions();
    const oldProgress = vi.fn();
    const error = vi.spyOn(console, 'error');
    const first = sessions.search(source(pages, gate), 'old', oldProgress);
    const second = sessions.search(source(pages), 'new', () => undefined);
    release();
    expect(await first).toBeNull();
    expect((await second)?.length).toBe(20);
    expect(oldProgress).not.toHaveBeenCalled();
    expect(error).not.toHaveBeenCalled();
    error.mockRestore();
  });

  it('a page whose text cannot be read is logged and skipped', async () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    const failing: SearchSource = {
      pageCount: 2,
      text: (index) =>
        index === 0 ? Promise.reject(new Error('bad page')) : Promise.resolve([{ str: 'word' }]),
    };
    expect((await new SearchSessions().search(failing, 'word', () => undefined))?.length).toBe(1);
    expect(error).toHaveBeenCalledWith('Search failed:', expect.any(Error));
    error.mockRestore();
  });

  it('asks for the next batch of pages as one starts, every page once, hits in page order', async () => {
    const pageCount = 2 * READ_BATCH + 3;
    const asked: number[][] = [];
    const readAt: number[] = [];
    const reading: SearchSource = {
      pageCount,
      readAhead: (pages) => {
        const fresh = pages.filter((page) => !asked.flat().includes(page));
        if (fresh.length) asked.push(fresh);
      },
      text: async (index) => {
        readAt.push(asked.flat().length);
        return [{ str: index % 5 === 0 ? 'word' : 'other' }];
      },
    };
    const hits = await new SearchSessions().search(reading, 'word', () => undefined);
    expect(hits?.map((hit) => hit.pageIndex)).toEqual([0, 5, 10, 15].filter((page) => page < pageCount));
    const range = (start: number, count: number) => Array.from({ length: count }, (_, at) => start + at);
    expect(asked).toEqual([range(0, READ_BATCH), range(READ_BATCH, READ_BATCH), range(2 * READ_BATCH, 3)]);
    // Page 0 is read with the second batch already asked for; the last batch before its own first page.
    expect(readAt[0]).toBe(2 * READ_BATCH);
    expect(readAt[READ_BATCH]).toBe(pageCount);
  });
});
