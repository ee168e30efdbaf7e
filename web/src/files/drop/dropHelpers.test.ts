import { afterEach, describe, expect, it, vi } from 'vitest';

import { invokeCommand } from '../../boot/bridge';
import { DROP_ANSWER_TIMEOUT_MS, filesFromDrop, isFileDrag, localPathOfUri } from './dropHelpers';

vi.mock('../../boot/bridge', () => ({ invokeCommand: vi.fn() }));

function transfer(types: string[], data: Record<string, string> = {}, files: File[] = []): DataTransfer {
  return { types, files, getData: (type: string) => data[type] ?? '' } as unknown as DataTransfer;
}

const disk: Record<string, { bytes?: number[]; info: object }> = {
  '/home/u/My Doc.pdf': { bytes: [37, 80, 68, 70], info: { isFile: true, mtime: 1_700_000_000_123 } },
  '/home/u/scan.PNG': { bytes: [1, 2], info: { isFile: true, mtime: 5 } },
  '/home/u/folder': { info: { isFile: false, isDirectory: true } },
};

function readFromDisk() {
  vi.mocked(invokeCommand).mockImplementation((command, args) => {
    const entry = disk[(args as { path: string }).path];
    if (!entry) return Promise.reject(new Error('failed to stat: No such file'));
    return Promise.resolve(command === 'plugin:fs|stat' ? entry.info : Uint8Array.from(entry.bytes ?? []));
  });
}

/** The shell's drop channel as the page script offers it; `answer` replies to each request. */
function installDropChannel(answer: (request: { type: string; requestId: string }) => unknown[]) {
  const channel = new EventTarget() as EventTarget & { requests: unknown[][] };
  channel.requests = [];
  Object.assign(channel, {
    postMessageWithAdditionalObjects(message: string, objects: unknown[]) {
      channel.requests.push([JSON.parse(message), objects]);
      for (const data of answer(JSON.parse(message))) {
        queueMicrotask(() => channel.dispatchEvent(new MessageEvent('message', { data })));
      }
    },
  });
  (window as { __VQ_DIRECTORY_DROP__?: unknown }).__VQ_DIRECTORY_DROP__ = channel;
  return channel;
}

afterEach(() => {
  vi.mocked(invokeCommand).mockReset();
  delete (window as { __VQ_DIRECTORY_DROP__?: unknown }).__VQ_DIRECTORY_DROP__;
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe('drop helpers', () => {
  it.each([
    [['Files'], true],
    [['text/uri-list'], true],
    [['text/plain'], false],
  ])('isFileDrag(%j) is %s', (types, expected) => {
    expect(isFileDrag(transfer(types))).toBe(expected);
  });

  it.each([
    ['file:///home/u/My%20Doc.pdf', '/home/u/My Doc.pdf'],
    ['file://localhost/tmp/a.pdf', '/tmp/a.pdf'],
    ['# a comment', null],
    ['https://example.invalid/a.pdf', null],
    ['file://otherhost/a.pdf', null],
    ['', null],
  ])('localPathOfUri(%s)', (line, expected) => {
    expect(localPathOfUri(line)).toBe(expected);
  });

  it('prefers the browser’s own files', async () => {
    const file = new File(['x'], 'a.pdf');
    expect(await filesFromDrop(transfer(['Files'], {}, [file]))).toEqual([file]);
    expect(invokeCommand).not.toHaveBeenCalled();
  });

  it('reads each local uri through the shell, typed by extension with the disk’s mtime, skipping what it cannot read', async () => {
    vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    readFromDisk();
    const list = [
      '# dragged from the file manager',
      'file:///home/u/My%20Doc.pdf',
      'file:///home/u/folder',
      'file:///home/u/gone.pdf',
      'file:///home/u/scan.PNG',
    ].join('\r\n');
    const files = await filesFromDrop(transfer(['text/uri-list'], { 'text/uri-list': list }));
    expect(files.map((file) => [file.name, file.type, file.lastModified, file.size])).toEqual([
      ['My Doc.pdf', 'application/pdf', 1_700_000_000_123, 4],
      ['scan.PNG', 'image/png', 5, 2],
    ]);
    expect(console.warn).toHaveBeenCalledTimes(2);
  });

  describe('a desktop drop that shows the page neither files nor addresses', () => {
    it('reads the files of the drop the shell recorded, skipping what is no file', async () => {
      vi.spyOn(console, 'warn').mockImplementation(() => undefined);
      readFromDisk();
      const channel = installDropChannel(({ requestId }) => [
        // Answers to other requests on the same channel are not this drop's.
        { type: 'tarnwell-file-drop-result', requestId: 'someone-else', paths: ['/home/u/scan.PNG'] },
        {
          type: 'tarnwell-file-drop-result',
          requestId,
          paths: ['/home/u/My Doc.pdf', null, '/home/u/folder', '/home/u/gone.pdf'],
        },
      ]);
      const files = await filesFromDrop(transfer(['text/uri-list', 'text/html']));
      expect(files.map((file) => [file.name, file.lastModified, file.size])).toEqual([
        ['My Doc.pdf', 1_700_000_000_123, 4],
      ]);
      // Without items the shell answers for the whole drop; the page names no path.
      expect(channel.requests).toEqual([[{ type: 'tarnwell-file-drop', requestId: expect.any(String) }, []]]);
    });

    it('gives each drop its own request', async () => {
      const channel = installDropChannel(({ requestId }) => [
        { type: 'tarnwell-file-drop-result', requestId, paths: [] },
      ]);
      await filesFromDrop(transfer(['Files']));
      await filesFromDrop(transfer(['Files']));
      const [first, second] = channel.requests.map(
        ([request]) => (request as { requestId: string }).requestId,
      );
      expect(first).not.toBe(second);
    });

    it.each([
      ['a drag of text', ['text/plain'], true],
      ['no shell channel (a plain browser)', ['text/uri-list'], false],
    ])('asks nobody for %s', async (_case, types, withChannel) => {
      const channel = withChannel ? installDropChannel(() => []) : null;
      expect(await filesFromDrop(transfer(types))).toEqual([]);
      expect(channel?.requests ?? []).toEqual([]);
      expect(invokeCommand).not.toHaveBeenCalled();
    });

    it('gives up with no files when the shell never answers', async () => {
      vi.useFakeTimers();
      vi.spyOn(console, 'warn').mockImplementation(() => undefined);
      installDropChannel(() => []);
      const files = filesFromDrop(transfer(['text/uri-list']));
      await vi.advanceTimersByTimeAsync(DROP_ANSWER_TIMEOUT_MS - 1);
      let settled = false;
      void files.then(() => (settled = true));
      await vi.advanceTimersByTimeAsync(0);
      expect(settled).toBe(false);
      await vi.advanceTimersByTimeAsync(1);
      expect(await files).toEqual([]);
      expect(invokeCommand).not.toHaveBeenCalled();
    });
  });
});
