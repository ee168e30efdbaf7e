// @vitest-environment node
import { describe, expect, it } from 'vitest';

import { ByteBoundedCache } from './byteBoundedCache';

describe('a cache bounded by bytes', () => {
  it('evicts the least recently used entries once over its budget, keeping the last one whatever its size', () => {
    const cache = new ByteBoundedCache<string, string>(10);
    cache.set('a', 'A', 4);
    cache.set('b', 'B', 4);
    expect(cache.get('a')).toBe('A');
    cache.set('c', 'C', 4);
    expect([cache.get('a'), cache.get('b'), cache.get('c')]).toEqual(['A', undefined, 'C']);
    expect(cache.bytes).toBe(8);
    cache.set('huge', 'H', 50);
    expect([cache.get('a'), cache.get('c'), cache.get('huge')]).toEqual([undefined, undefined, 'H']);
    expect(cache.bytes).toBe(50);
  });

  it('sizes an entry once its value is known, and leaves a replaced one alone', () => {
    const cache = new ByteBoundedCache<number, object>(10);
    const first = {};
    const pending = {};
    cache.set(1, first);
    cache.set(2, pending);
    expect(cache.bytes).toBe(0);
    cache.resize(2, {}, 100);
    expect(cache.bytes).toBe(0);
    cache.resize(2, pending, 8);
    cache.resize(1, first, 8);
    expect(cache.get(1)).toBeUndefined();
    expect(cache.get(2)).toBe(pending);
    cache.delete(2, {});
    expect(cache.get(2)).toBe(pending);
    cache.delete(2, pending);
    expect(cache.get(2)).toBeUndefined();
    expect(cache.bytes).toBe(0);
  });
});
