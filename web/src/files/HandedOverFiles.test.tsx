import { act, render } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { installFakeBridge, removeFakeBridge, type FakeBridge } from '../testing/fakeBridge';
import { fileNameOfPath, fileTypeOfName } from '../boot/handedOverFiles';
import { HandedOverFiles } from './HandedOverFiles';
import { enginePreloadSeam, resetEnginePreloadForTests } from './model/enginePreload';

const PDF = btoa('%PDF-1.7');

describe('file names of handed-over paths', () => {
  it.each([
    ['C:\\Users\\me\\Report.PDF', 'Report.PDF', 'application/pdf'],
    ['/home/me/notes.txt', 'notes.txt', ''],
    ['/mixed\\dir/a.pdf', 'a.pdf', 'application/pdf'],
    ['/ends/with/', '/ends/with/', ''],
  ])('%s → %s (%j)', (path, name, type) => {
    expect(fileNameOfPath(path)).toBe(name);
    expect(fileTypeOfName(fileNameOfPath(path))).toBe(type);
  });
});

describe('HandedOverFiles', () => {
  let fake: FakeBridge;
  beforeEach(() => {
    fake = installFakeBridge({ files: { '/in/Report.PDF': PDF, '/in/notes.txt': btoa('hi') } });
  });
  afterEach(() => {
    removeFakeBridge();
    resetEnginePreloadForTests();
    vi.restoreAllMocks();
  });

  const flush = () => act(() => new Promise((resolve) => setTimeout(resolve, 0)));

  it('opens each handed-over file once, skipping unreadable paths', async () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    const addFiles = vi.fn();
    const view = render(
      <HandedOverFiles addFiles={addFiles} loadStoredFile={async () => null} addStoredFiles={vi.fn()} />,
    );
    await flush();
    expect(fake.listenerCount('files-changed')).toBe(1);
    expect(addFiles).not.toHaveBeenCalled();

    fake.queueOpenedFiles(['/in/Report.PDF', '/gone.pdf', '/in/notes.txt']);
    fake.emit('files-changed');
    fake.emit('files-changed');
    await flush();

    const added = addFiles.mock.calls.flatMap(([files]) => files as File[]);
    expect(added.map((file) => [file.name, file.type])).toEqual([
      ['Report.PDF', 'application/pdf'],
      ['notes.txt', ''],
    ]);
    expect(added[0]?.size).toBe('%PDF-1.7'.length);
    expect(warn).toHaveBeenCalledWith(
      '[shellFiles] Could not read opened file:',
      '/gone.pdf',
      expect.anything(),
    );

    view.unmount();
    await flush();
    expect(fake.listenerCount('files-changed')).toBe(0);
    expect(fake.listenerCount('window-files-ready')).toBe(0);
  });

  it.each([
    ['files-changed', 'pop_opened_files'],
    ['window-files-ready', 'pop_window_file_ids'],
  ])('misses no %s sent between its first ask and its listening', async (event, ask) => {
    // The shell receives a handover just after answering the page's first ask, and tells
    // the page at once: before the page listens, the news would be lost and the file
    // left waiting in the shell.
    const waiting = [ask === 'pop_opened_files' ? '/in/Report.PDF' : 'a'];
    let asked = 0;
    fake.handle(ask, () => {
      asked += 1;
      if (asked === 1) {
        fake.emit(event);
        return [];
      }
      return waiting.splice(0);
    });
    const addFiles = vi.fn();
    const addStoredFiles = vi.fn();
    render(
      <HandedOverFiles
        addFiles={addFiles}
        loadStoredFile={async (id) => ({ id })}
        addStoredFiles={addStoredFiles}
      />,
    );
    await flush();
    await flush();
    if (ask === 'pop_opened_files')
      expect(addFiles.mock.calls.flat(2).map((file) => (file as File).name)).toEqual(['Report.PDF']);
    else expect(addStoredFiles).toHaveBeenCalledWith([{ id: 'a' }]);
  });

  it.each([
    ['handed-over paths', ['/in/Report.PDF'], 1],
    ['no paths', [], 0],
  ])(
    'starts the PDF engine as soon as the shell names paths, ahead of the files, with %s',
    async (_, paths, starts) => {
      // The engine's start is the longest part of page 1's path; the reads and the intake
      // run beside it.
      const order: string[] = [];
      enginePreloadSeam.set(() => order.push('engine'));
      fake.queueOpenedFiles(paths);
      const read = fake.calls.length;
      const addFiles = vi.fn(() => void order.push('added'));
      render(
        <HandedOverFiles addFiles={addFiles} loadStoredFile={async () => null} addStoredFiles={vi.fn()} />,
      );
      await flush();
      const reads = fake.calls.slice(read).filter((call) => call.cmd === 'plugin:fs|read_file');
      expect(reads).toHaveLength(paths.length);
      expect(order).toEqual(starts ? ['engine', 'added'] : []);
    },
  );

  it('adds the stored records of the window file ids that have one', async () => {
    fake.queueWindowFileIds(['a', 'missing', 'b']);
    const addStoredFiles = vi.fn();
    render(
      <HandedOverFiles
        addFiles={vi.fn()}
        loadStoredFile={async (id) => (id === 'missing' ? null : { id })}
        addStoredFiles={addStoredFiles}
      />,
    );
    await flush();
    expect(addStoredFiles).toHaveBeenCalledWith([{ id: 'a' }, { id: 'b' }]);

    fake.emit('window-files-ready');
    await flush();
    expect(addStoredFiles).toHaveBeenCalledTimes(1);
    expect(fake.callsOf('pop_window_file_ids')).toHaveLength(2);
  });
});
