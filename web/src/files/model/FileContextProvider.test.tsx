import { MantineProvider } from '@mantine/core';
import { render } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';

import { showToast } from '../../ui/toasts/toastStore';
import { fileStorage } from '../store/fileStorage';
import { FileContextProvider } from './FileContextProvider';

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
});
