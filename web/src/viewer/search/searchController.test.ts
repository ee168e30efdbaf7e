// @vitest-environment node
import { describe, expect, it } from 'vitest';

import { SearchController } from './searchController';
import type { SearchHit } from './searchMatch';
import type { SearchSource } from './searchSession';

const source = (pages: string[]): SearchSource => ({
  pageCount: pages.length,
  text: async (index) => [{ str: pages[index]! }],
});

async function searched(query: string) {
  const revealed: number[] = [];
  const search = new SearchController((hit: SearchHit) => revealed.push(hit.pageIndex));
  await search.search(source(['fox', 'no match', 'fox and fox']), query);
  return { search, revealed };
}

describe('the find controller', () => {
  it('makes the first hit active and brings its page into view', async () => {
    const { search, revealed } = await searched('fox');
    expect(search.getState()).toMatchObject({ active: 1, running: false });
    expect(search.getState().hits.map((hit) => hit.pageIndex)).toEqual([0, 2, 2]);
    expect(revealed).toEqual([0]);
  });

  it('walks the hits with next and previous, round from the last to the first and back', async () => {
    const { search, revealed } = await searched('fox');
    const walk = (step: () => void, times: number) =>
      Array.from({ length: times }, () => {
        step();
        return search.getState().active;
      });
    expect(walk(() => search.next(), 3)).toEqual([2, 3, 1]);
    expect(walk(() => search.previous(), 2)).toEqual([3, 2]);
    expect(revealed).toEqual([0, 2, 2, 0, 2, 2]);
  });

  it('an empty query clears the hits; next and previous then do nothing', async () => {
    const { search } = await searched('fox');
    await search.search(source(['fox']), '  ');
    search.next();
    search.previous();
    expect(search.getState()).toEqual({ hits: [], active: 0, running: false });
  });

  it('a query without hits leaves none active', async () => {
    const { search, revealed } = await searched('wolf');
    search.next();
    expect([search.getState().active, revealed]).toEqual([0, []]);
  });
});
