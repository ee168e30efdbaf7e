import { MantineProvider } from '@mantine/core';
import { act, render } from '@testing-library/react';
import { useContext } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';

import { showToast } from '../../ui/toasts/toastStore';
import { fileStorage } from '../store/fileStorage';
import { FileContext, FileContextProvider } from './FileContextProvider';
import { enginePreloadSeam, resetEnginePreloadForTests } from './enginePreload';
import { createNewStub } from './stubs';

vi.mock('../../ui/toasts/toastStore', () => ({ showToast: vi.fn() }));

afterEach(() => vi.restoreAllMocks());

describe('FileContextProvider', () => {
  it('tells the user when the store reports a stored file it can no longer read', () => {
    let report: ((fileId: string, name: string) => void) | undefined;
    vi.spyOn(fileStorage, 'onUnreadable').mockImplementation((listener) => {
      report = listener;
      return () => undefined;
    });
    const view = render(
      <MantineProvider>
        <FileContextProvider>{null}</FileContextProvider>
      </MantineProvider>,
    );
    report?.('file-1', 'gone.pdf');
    expect(showToast).toHaveBeenCalledTimes(1);
    expect(showToast).toHaveBeenCalledWith(
      expect.objectContaining({
        alertType: 'warning',
        title: 'File data is unavailable',
        body: '"gone.pdf" is saved in this browser but its contents can no longer be read. Upload the file again to keep working on it.',
        durationMs: 8_000,
      }),
    );
    view.unmount();
  });

  it('starts the engine once a file is open, once per page', async () => {
    // The test DOM has no browser store to read the stubs' bytes from.
    for (const level of ['error', 'warn'] as const)
      vi.spyOn(console, level).mockImplementation(() => undefined);
    const start = vi.fn();
    enginePreloadSeam.set(start);
    let context: React.ContextType<typeof FileContext> = null;
    function Grab() {
      context = useContext(FileContext);
      return null;
    }
    const view = render(
      <MantineProvider>
        <FileContextProvider enablePersistence={false}>
          <Grab />
        </FileContextProvider>
      </MantineProvider>,
    );
    try {
      expect(start).not.toHaveBeenCalled();
      const pdf = (name: string) => new File(['%PDF-1.7'], name, { type: 'application/pdf' });
      await act(async () => {
        await context?.actions.addTarnwellFileStubs([createNewStub(pdf('a.pdf'), 'a')]);
      });
      expect(start).toHaveBeenCalledTimes(1);
      await act(async () => {
        await context?.actions.removeFiles(['a'], false);
        await context?.actions.addTarnwellFileStubs([createNewStub(pdf('b.pdf'), 'b')]);
      });
      expect(start).toHaveBeenCalledTimes(1);
    } finally {
      view.unmount();
      resetEnginePreloadForTests();
    }
  });
});
