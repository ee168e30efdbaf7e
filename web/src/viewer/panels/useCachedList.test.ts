import { act, renderHook } from '@testing-library/react';
import { describe, expect, it } from 'vitest';

import { DocumentCache } from './documentCache';
import { useCachedList } from './useCachedList';

/** A load that answers when the test says so. */
function pending<T>() {
  let answer: (items: T[]) => void = () => undefined;
  const promise = new Promise<T[]>((resolve) => {
    answer = resolve;
  });
  return { load: () => promise, answer };
}

describe('a sidebar list per document', () => {
  it('draws the answer in a render of its own, status and items together, never another document’s list', async () => {
    const cache = new DocumentCache<string>();
    const first = pending<string>();
    const second = pending<string>();
    const drawn: Array<{ key: string; status: string; items: string[] | null }> = [];
    const { result, rerender } = renderHook(
      ({ key, load }) => {
        const list = useCachedList(cache, key, load, 'Failed');
        drawn.push({ key, status: list.status, items: list.items });
        return list;
      },
      { initialProps: { key: 'a', load: first.load } },
    );
    await act(async () => undefined);
    drawn.length = 0;
    await act(async () => first.answer(['a1', 'a2']));
    // The store's update first drew what was shown before, then the answer: the rows
    // render in a pass that input can interrupt.
    expect(drawn[0]).toEqual({ key: 'a', status: 'loading', items: null });
    expect(drawn.at(-1)).toEqual({ key: 'a', status: 'success', items: ['a1', 'a2'] });

    drawn.length = 0;
    rerender({ key: 'b', load: second.load });
    await act(async () => second.answer(['b1']));
    expect(result.current).toMatchObject({ status: 'success', items: ['b1'] });
    for (const render of drawn) {
      expect(render.items?.every((item) => item.startsWith(render.key)) ?? true).toBe(true);
      // "Success" with nothing to show would say the document has no entries.
      expect(render.status === 'success' && render.items === null).toBe(false);
    }
  });
});
