// @vitest-environment node
import { describe, expect, it, vi } from 'vitest';

import { createServerListSource } from './serverListSource';
import type { AccessedShareLink, ServerFileEntry } from './storageClient';

const entry = (id: number) => ({ id, fileName: `f${id}.pdf` }) as ServerFileEntry;
const link = { shareToken: 't', fileId: 1 } as AccessedShareLink;

function deferred<T>() {
  let resolve!: (value: T) => void;
  let reject!: (error: unknown) => void;
  const promise = new Promise<T>((yes, no) => {
    resolve = yes;
    reject = no;
  });
  return { promise, resolve, reject };
}

function setUp() {
  const replies: Array<ReturnType<typeof deferred<ServerFileEntry[]>>> = [];
  const readers = {
    files: vi.fn(() => {
      const reply = deferred<ServerFileEntry[]>();
      replies.push(reply);
      return reply.promise;
    }),
    links: vi.fn(() => Promise.resolve([link])),
    warnFiles: vi.fn(),
    warnLinks: vi.fn(),
  };
  const source = createServerListSource(readers);
  const changes = vi.fn();
  source.subscribe(changes);
  return { readers, source, replies, changes };
}

describe('server lists shared by the library views', () => {
  it('is unknown until the first answer, then keeps it for the next view', async () => {
    const { source, replies } = setUp();
    expect(source.snapshot()).toMatchObject({ files: null, answered: false });
    const pulled = source.pull({ links: true });
    replies[0]!.resolve([entry(1)]);
    await pulled;
    const first = source.snapshot();
    expect(first).toMatchObject({ files: [entry(1)], links: [link], answered: true });
    // A view opened later shows this list while the server is asked again.
    void source.pull({ links: true });
    expect(source.snapshot()).toBe(first);
  });

  it('asks made during a pull share one more pull after it, not one each', async () => {
    const { source, replies, readers } = setUp();
    const first = source.pull({ links: false });
    const second = source.pull({ links: false });
    const third = source.pull({ links: true });
    expect(readers.files).toHaveBeenCalledTimes(1);
    replies[0]!.resolve([entry(1)]);
    await vi.waitFor(() => expect(readers.files).toHaveBeenCalledTimes(2));
    replies[1]!.resolve([entry(1), entry(2)]);
    await Promise.all([first, second, third]);
    expect(readers.files).toHaveBeenCalledTimes(2);
    // The waiting asks merged: the links were wanted by one of them.
    expect(readers.links).toHaveBeenCalledTimes(1);
    expect(source.snapshot().files).toEqual([entry(1), entry(2)]);
  });

  it.each([
    // Read ahead of any view: no warning, the earlier list stays.
    ['quiet', true, 0, [entry(1)]],
    // Asked by a view: warned, and the server's files leave the list (the stored files stay).
    ['loud', false, 1, null],
  ])('a %s pull that fails', async (_case, quiet, warnings, files) => {
    const { source, replies, readers } = setUp();
    const pulled = source.pull({ links: false });
    replies[0]!.resolve([entry(1)]);
    await pulled;
    const failing = source.pull({ links: false, quiet });
    replies[1]!.reject(new Error('offline'));
    await failing;
    expect(readers.warnFiles).toHaveBeenCalledTimes(warnings);
    expect(source.snapshot()).toMatchObject({ files, answered: true });
  });

  it('a quiet read ahead that fails leaves the lists unknown, so the view still waits for its own pull', async () => {
    const { source, replies, changes } = setUp();
    const pulled = source.pull({ links: false, quiet: true });
    replies[0]!.reject(new Error('offline'));
    await pulled;
    expect(source.snapshot().answered).toBe(false);
    expect(changes).not.toHaveBeenCalled();
  });
});
