import { act, fireEvent, screen, waitFor } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';

import { renderInFrame } from '../testing/frameHarness';
import type { LibraryFile } from './libraryTypes';

// Rendering with the whole provider tree is slow on a loaded machine.
vi.setConfig({ testTimeout: 30_000 });

const state = vi.hoisted(() => ({ finishAdd: null as (() => void) | null }));

vi.mock('./FolderProvider', () => ({ useFolders: () => ({ folders: [], foldersById: new Map() }) }));
vi.mock('./serverStorage/useLibraryFiles', () => ({
  useLibraryFiles: () => ({ files: [] as LibraryFile[], storageEnabled: false }),
}));
vi.mock('./FilesModalProvider', () => ({
  reportNotAdded: () => undefined,
  useFilesModalContext: () => ({
    onRecentFileSelect: () => new Promise<void>((resolve) => (state.finishAdd = resolve)),
    // The desktop's file chooser answers at once with one PDF.
    chooseFromComputer: (add: (files: File[]) => void) =>
      add([new File(['%PDF-1.7'], 'new.pdf', { type: 'application/pdf' })]),
    loadFiles: async () => [],
  }),
}));

afterEach(() => {
  state.finishAdd = null;
});

describe('the picker while it adds the chosen files', () => {
  it('keeps the button’s label beside a spinner, and takes no second press', async () => {
    const { FilePickerModal } = await import('./FilePickerModal');
    const onClose = vi.fn();
    const view = renderInFrame(<FilePickerModal options={{}} onClose={onClose} />);
    fireEvent.click(await screen.findByRole('button', { name: 'From your computer' }));
    const add = screen.getByRole('button', { name: 'Add 1 file' });
    act(() => fireEvent.click(add));
    await waitFor(() => expect(state.finishAdd).not.toBeNull());
    const working = screen.getByRole('button', { name: 'Add 1 file' });
    expect(working.getAttribute('aria-busy')).toBe('true');
    expect((working as HTMLButtonElement).disabled).toBe(true);
    // The label is shown, not hidden behind the spinner.
    expect(working.hasAttribute('data-loading')).toBe(false);
    expect(working.querySelector('.mantine-Loader-root, [class*="Loader"]')).not.toBeNull();
    await act(async () => state.finishAdd?.());
    await waitFor(() => expect(onClose).toHaveBeenCalled());
    view.unmount();
  });
});
