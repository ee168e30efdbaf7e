import { afterEach, describe, expect, it, vi } from 'vitest';

import { invokeCommand } from '../../boot/bridge';
import { filesFromDrop, isFileDrag, localPathOfUri } from './dropHelpers';

vi.mock('../../boot/bridge', () => ({ invokeCommand: vi.fn() }));

function transfer(types: string[], data: Record<string, string> = {}, files: File[] = []): DataTransfer {
  return { types, files, getData: (type: string) => data[type] ?? '' } as unknown as DataTransfer;
}

const disk: Record<string, { bytes?: number[]; info: object }> = {
  '/home/u/My Doc.pdf': { bytes: [37, 80, 68, 70], info: { isFile: true, mtime: 1_700_000_000_123 } },
  '/home/u/scan.PNG': { bytes: [1, 2], info: { isFile: true, mtime: 5 } },
  '/home/u/folder': { info: { isFile: false, isDirectory: true } },
};

afterEach(() => vi.mocked(invokeCommand).mockReset());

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
    vi.mocked(invokeCommand).mockImplementation((command, args) => {
      const entry = disk[(args as { path: string }).path];
      if (!entry) return Promise.reject(new Error('failed to stat: No such file'));
      return Promise.resolve(command === 'plugin:fs|stat' ? entry.info : Uint8Array.from(entry.bytes ?? []));
    });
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
});
