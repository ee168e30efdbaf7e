import { MantineProvider } from '@mantine/core';
import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import { act, cleanup, configure, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { MemoryRouter } from 'react-router';

import { FileProviders } from '../files/FileProviders';
import { useIndexedDB } from '../files/store/IndexedDBProvider';
import { useFreshIndexedDb } from '../files/store/storeTestSupport';
import { WorkbenchBarProvider } from '../services/workbench/WorkbenchBarProvider';
import { NavigationProvider, useNavigationState } from '../services/navigation/NavigationProvider';
import { FileModelFrameFiles, useFrameFiles } from '../services/seams/frameFiles';
import { ToolWorkflowProvider } from '../services/toolWorkflow/ToolWorkflowProvider';
import { resetBackendStatusForTests, setBackendStatus } from '../server/backendStatus';
import { ToolRegistryFixtureProvider } from '../testing/toolRegistryFixture';
import { PreferencesProvider } from '../ui/preferences/PreferencesProvider';
import { SuperSearchBox } from './SuperSearchBox';
import { openSuperSearch } from './superSearchEvents';

// The store and the file model settle slowly on a loaded machine; wait for conditions generously.
configure({ asyncUtilTimeout: 10_000 });

let store: ReturnType<typeof useIndexedDB> | null = null;

function Probe() {
  store = useIndexedDB();
  const { workbench, selectedTool } = useNavigationState();
  const { files, activeFileIndex } = useFrameFiles();
  return (
    <output data-testid="state">
      {JSON.stringify({ workbench, selectedTool, files: files.map((file) => file.name), activeFileIndex })}
    </output>
  );
}

const state = () => JSON.parse(screen.getByTestId('state').textContent ?? '{}') as Record<string, unknown>;

function renderSearch() {
  return render(
    <QueryClientProvider client={new QueryClient()}>
      <MemoryRouter>
        <PreferencesProvider>
          <MantineProvider env="test">
            <FileProviders>
              <FileModelFrameFiles>
                <ToolRegistryFixtureProvider>
                  <NavigationProvider>
                    <ToolWorkflowProvider>
                      <WorkbenchBarProvider>
                        <SuperSearchBox />
                        <Probe />
                      </WorkbenchBarProvider>
                    </ToolWorkflowProvider>
                  </NavigationProvider>
                </ToolRegistryFixtureProvider>
              </FileModelFrameFiles>
            </FileProviders>
          </MantineProvider>
        </PreferencesProvider>
      </MemoryRouter>
    </QueryClientProvider>,
  );
}

let restore: () => void;
beforeEach(() => {
  restore = useFreshIndexedDb().restore;
});
afterEach(() => {
  cleanup();
  restore();
});

describe('super search box', () => {
  it('opens on Ctrl+K, and choosing a stored file opens it in the viewer as the active file', async () => {
    renderSearch();
    await waitFor(() => expect(store).not.toBeNull());
    await act(async () => {
      await store!.saveFile(new File(['%PDF-1.4'], 'other.pdf', { type: 'application/pdf' }), 'id-other');
      await store!.saveFile(
        new File(['%PDF-1.4'], 'quarterly report.pdf', { type: 'application/pdf' }),
        'id-q',
      );
    });

    const box = screen.getByRole('combobox');
    fireEvent.keyDown(document.body, { code: 'KeyK', key: 'k', ctrlKey: true });
    await waitFor(() => expect(document.activeElement).toBe(box));

    fireEvent.change(box, { target: { value: 'file: quartrly' } });
    const option = await screen.findByRole('option', { name: /quarterly report\.pdf/ });
    fireEvent.click(option);

    await waitFor(() =>
      expect(state()).toMatchObject({ workbench: 'viewer', files: ['quarterly report.pdf'] }),
    );
    expect(state().activeFileIndex).toBe(0);
    expect((box as HTMLInputElement).value).toBe('');
  });

  it('ignores Ctrl+K with Shift and inside a dialog', async () => {
    renderSearch();
    const box = screen.getByRole('combobox');
    fireEvent.keyDown(document.body, { code: 'KeyK', ctrlKey: true, shiftKey: true });
    const dialog = document.createElement('div');
    dialog.setAttribute('role', 'dialog');
    const inner = document.createElement('button');
    dialog.append(inner);
    document.body.append(dialog);
    fireEvent.keyDown(inner, { code: 'KeyK', ctrlKey: true });
    await new Promise((resolve) => requestAnimationFrame(resolve));
    expect(document.activeElement).not.toBe(box);
    dialog.remove();
  });

  it('selects a tool chosen from the results and keeps the scope out of the tool search', async () => {
    renderSearch();
    const box = screen.getByRole('combobox');
    fireEvent.focus(box);
    fireEvent.change(box, { target: { value: 'tools: comp' } });
    await screen.findByRole('option', { name: /Compress/ });
    fireEvent.keyDown(box, { key: 'Enter' });
    await waitFor(() => expect(state().selectedTool).toBe('compress'));
  });

  it('shows a server tool as unavailable without an installed server and does not open it', async () => {
    setBackendStatus({ status: 'unhealthy', baseUrl: null, error: 'missing', notInstalled: true });
    renderSearch();
    const box = screen.getByRole('combobox');
    fireEvent.focus(box);
    fireEvent.change(box, { target: { value: 'tools: comp' } });
    const option = await screen.findByRole('option', { name: /Compress/ });
    expect(option.getAttribute('aria-disabled')).toBe('true');
    expect(option.textContent).toContain('Needs the PDF processing server, which is not installed:');
    fireEvent.keyDown(box, { key: 'Enter' });
    fireEvent.click(option);
    expect(state().selectedTool).toBeNull();
    resetBackendStatusForTests();
  });

  it('opens from the window event limited to the scopes it names', async () => {
    renderSearch();
    const box = screen.getByRole('combobox') as HTMLInputElement;
    act(() => openSuperSearch(['tools']));
    await waitFor(() => expect(document.activeElement).toBe(box));
    expect(box.value).toBe('tools: ');
    // "theme" names a setting; limited to tools it finds nothing.
    fireEvent.change(box, { target: { value: 'tools: theme' } });
    await screen.findByText('No results');
    fireEvent.change(box, { target: { value: 'theme' } });
    expect(await screen.findAllByRole('option', { name: /Theme/ })).not.toHaveLength(0);
  });
});
