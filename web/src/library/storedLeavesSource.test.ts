// @vitest-environment node
import { afterEach, describe, expect, it, vi } from 'vitest';

import type { LibraryFile } from './libraryTypes';
import { createStoredLeavesSource, keepUnchanged } from './storedLeavesSource';

afterEach(() => vi.useRealTimers());

const stub = (id: string, extra: Partial<LibraryFile> = {}): LibraryFile =>
  ({ id, name: `${id}.pdf`, size: 1, toolHistory: [], ...extra }) as LibraryFile;

describe('keeping unchanged entries', () => {
  const a = stub('a', { toolHistory: [{ toolId: 'rotate', timestamp: 1 }] as LibraryFile['toolHistory'] });
  const b = stub('b');
  it.each([
    [
      'the same entries read anew',
      [a, b],
      () => [{ ...a, toolHistory: [...(a.toolHistory ?? [])] }, { ...b }],
      'old list',
    ],
    ['one renamed', [a, b], () => [{ ...a }, { ...b, name: 'new.pdf' }], [true, false]],
    ['one gone', [a, b], () => [{ ...a }], [true]],
    ['one new', [a], () => [{ ...a }, stub('c')], [true, false]],
    ['the order changed', [a, b], () => [{ ...b }, { ...a }], [true, true]],
    ['a field added', [a, b], () => [{ ...a, folderId: 'f' }, { ...b }], [false, true]],
  ] as Array<[string, LibraryFile[], () => LibraryFile[], boolean[] | 'old list']>)(
    '%s',
    (_case, previous, read, expected) => {
      const next = read();
      const result = keepUnchanged(previous, next);
      if (expected === 'old list') {
        expect(result).toBe(previous);
        return;
      }
      expect(result).toEqual(next);
      // Unchanged entries stay the objects the views already hold.
      expect(result.map((file) => previous.includes(file))).toEqual(expected);
    },
  );
});

describe('the shared stored-leaves source', () => {
  it('serves asks made together with one read and keeps the list for the next view', async () => {
    vi.useFakeTimers();
    let answer = [stub('a')];
    const load = vi.fn(() => Promise.resolve(answer));
    const source = createStoredLeavesSource(load);
    const seen: number[] = [];
    const stop = source.subscribe(() => seen.push(source.snapshot().files.length));

    // The sidebar and the library page mount in one pass.
    source.request();
    source.request();
    await vi.advanceTimersByTimeAsync(0);
    expect(load).toHaveBeenCalledTimes(1);
    expect(source.snapshot()).toMatchObject({ loading: false, failed: false, files: answer });
    const first = source.snapshot().files;

    // A view opened later sees the kept list at once; the read it asks finds nothing new.
    stop();
    answer = [{ ...answer[0]! }];
    source.request();
    await vi.advanceTimersByTimeAsync(300);
    expect(load).toHaveBeenCalledTimes(2);
    expect(source.snapshot().files).toBe(first);
    expect(seen).toEqual([1]);
  });

  it('reports a failed read to every view and keeps what it showed', async () => {
    const failure = new Error('store closed');
    const load = vi.fn<() => Promise<LibraryFile[]>>().mockResolvedValueOnce([stub('a')]);
    const source = createStoredLeavesSource(load);
    source.request();
    await vi.waitFor(() => expect(source.snapshot().loading).toBe(false));

    load.mockRejectedValueOnce(failure);
    const reports: unknown[] = [];
    source.onError((error) => reports.push(['sidebar', error]));
    source.onError((error) => reports.push(['library', error]));
    await new Promise((resolve) => setTimeout(resolve, 300));
    source.request();
    await vi.waitFor(() => expect(source.snapshot().failed).toBe(true));
    expect(reports).toEqual([
      ['sidebar', failure],
      ['library', failure],
    ]);
    expect(source.snapshot().files.map((file) => file.id)).toEqual(['a']);
  });

  it('lists files just stored at once, and keeps them through a read that began before they were', async () => {
    let finishRead: (files: LibraryFile[]) => void = () => undefined;
    const load = vi.fn(() => new Promise<LibraryFile[]>((resolve) => (finishRead = resolve)));
    const source = createStoredLeavesSource(load);
    source.request();
    await vi.waitFor(() => expect(load).toHaveBeenCalledTimes(1));
    finishRead([stub('a')]);
    await vi.waitFor(() => expect(source.snapshot().loading).toBe(false));
    const readAt = source.snapshot().readAt;

    // A read begins (some other change), then the upload's record lands and is listed.
    await new Promise((resolve) => setTimeout(resolve, 300));
    source.request();
    await vi.waitFor(() => expect(load).toHaveBeenCalledTimes(2));
    source.include([stub('new')]);
    expect(source.snapshot().files.map((file) => file.id)).toEqual(['a', 'new']);
    // Listed without a read: views waiting for a newer read of the store are not told of one.
    expect(source.snapshot().readAt).toBe(readAt);
    finishRead([stub('a')]);
    await vi.waitFor(() => expect(source.snapshot().readAt).toBeGreaterThan(readAt));
    expect(source.snapshot().files.map((file) => file.id)).toEqual(['a', 'new']);

    // A read begun after it is the store's word: the file was removed meanwhile.
    await new Promise((resolve) => setTimeout(resolve, 300));
    source.request();
    await vi.waitFor(() => expect(load).toHaveBeenCalledTimes(3));
    finishRead([stub('a')]);
    await vi.waitFor(() => expect(source.snapshot().files.map((file) => file.id)).toEqual(['a']));
  });

  it('links stored files to their new server copy at once, until a read begun after their records were written', async () => {
    let finishRead: (files: LibraryFile[]) => void = () => undefined;
    const load = vi.fn(() => new Promise<LibraryFile[]>((resolve) => (finishRead = resolve)));
    const source = createStoredLeavesSource(load);
    const readAgain = async (reads: number, files: LibraryFile[]) => {
      await new Promise((resolve) => setTimeout(resolve, 300));
      source.request();
      await vi.waitFor(() => expect(load).toHaveBeenCalledTimes(reads));
      return () => finishRead(files);
    };
    source.request();
    await vi.waitFor(() => expect(load).toHaveBeenCalledTimes(1));
    finishRead([stub('deal'), stub('other')]);
    await vi.waitFor(() => expect(source.snapshot().loading).toBe(false));

    const fields = { remoteStorageId: '12' };
    const deal = source.link(['deal'], fields);
    expect(source.snapshot().links).toEqual(new Map([['deal', fields]]));
    const other = source.link(['other'], fields);

    // A read begun while the records are written may miss the fields.
    const finishEarly = await readAgain(2, [stub('deal'), stub('other')]);
    deal.settled();
    finishEarly();
    await vi.waitFor(() => expect(load).toHaveBeenCalledTimes(2));
    await vi.waitFor(() => expect(source.snapshot().files).toHaveLength(2));
    expect([...source.snapshot().links.keys()]).toEqual(['deal', 'other']);

    // A store that failed leaves no link behind.
    other.cancel();
    expect([...source.snapshot().links.keys()]).toEqual(['deal']);

    // A read begun after the writes finds them in the store itself.
    const readAt = source.snapshot().readAt;
    (await readAgain(3, [stub('deal', fields), stub('other')]))();
    await vi.waitFor(() => expect(source.snapshot().readAt).toBeGreaterThan(readAt));
    expect(source.snapshot().links.size).toBe(0);
  });
});
