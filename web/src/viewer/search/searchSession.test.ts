// @vitest-environment node
import { describe, expect, it, vi } from 'vitest';

import { SearchSessions, type SearchSource } from './searchSession';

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
});
