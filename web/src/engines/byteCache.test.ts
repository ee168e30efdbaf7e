// @vitest-environment node
import { describe, expect, it, vi } from 'vitest';

import { ByteCache, contentKeyOf } from './byteCache';

function countingFile(name: string, content = 'bytes', lastModified = 1): File {
  const file = new File([content], name, { type: 'application/pdf', lastModified });
  const bytes = () => Promise.resolve(new TextEncoder().encode(content).buffer as ArrayBuffer);
  return Object.assign(file, { arrayBuffer: vi.fn(bytes) });
}

describe('ByteCache', () => {
  it('reads a file once for any number of readers and shares the buffer', async () => {
    const cache = new ByteCache();
    const file = countingFile('a.pdf');
    const [first, second, third] = await Promise.all([cache.read(file), cache.read(file), cache.read(file)]);
    expect(file.arrayBuffer).toHaveBeenCalledTimes(1);
    expect(second).toBe(first);
    expect(third).toBe(first);
    expect(await cache.read(file)).toBe(first);
    expect(file.arrayBuffer).toHaveBeenCalledTimes(1);
  });

  it('serves a new File object with the same content key from the cache', async () => {
    const cache = new ByteCache();
    const bytes = await cache.read(countingFile('a.pdf'));
    const twin = countingFile('a.pdf');
    expect(await cache.read(twin)).toBe(bytes);
    expect(twin.arrayBuffer).not.toHaveBeenCalled();
  });

  it('forgets a failed read so the next one tries again', async () => {
    const cache = new ByteCache();
    const file = countingFile('a.pdf');
    vi.mocked(file.arrayBuffer).mockRejectedValueOnce(new Error('disk gone'));
    await expect(cache.read(file)).rejects.toThrow('disk gone');
    expect((await cache.read(file)).byteLength).toBe(5);
    expect(file.arrayBuffer).toHaveBeenCalledTimes(2);
  });

  it('keeps 64 content keys, dropping the oldest first', async () => {
    const cache = new ByteCache();
    const files = Array.from({ length: 65 }, (_, index) => countingFile(`f${index}.pdf`));
    for (const file of files) await cache.read(file);
    expect(cache.keyCount).toBe(64);
    expect(cache.hasKey(contentKeyOf(files[0]!))).toBe(false);
    expect(cache.hasKey(contentKeyOf(files[64]!))).toBe(true);
    // The dropped key no longer serves a twin of the first file.
    const twin = countingFile('f0.pdf');
    await cache.read(twin);
    expect(twin.arrayBuffer).toHaveBeenCalledTimes(1);
  });

  it('forgets a freed file', async () => {
    const cache = new ByteCache();
    const file = countingFile('a.pdf');
    await cache.read(file);
    cache.free(file);
    expect(cache.hasKey(contentKeyOf(file))).toBe(false);
    await cache.read(file);
    expect(file.arrayBuffer).toHaveBeenCalledTimes(2);
  });
});
