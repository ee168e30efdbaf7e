import 'fake-indexeddb/auto';

import { act, cleanup, fireEvent, screen, waitFor } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';

import { renderTool } from '../framework/toolFlowHarness';
import { formEntries } from '../shared/formEntries';
import { installPanelServer } from '../shared/panelTestServer';
import MergePanel from './Panel';

let server: ReturnType<typeof installPanelServer> | null = null;
afterEach(() => {
  cleanup();
  server?.restore();
});

// Several files through the real file model take long on a loaded machine.
describe('Merge panel', { timeout: 120_000 }, () => {
  it('leaves the viewer once, and holds the run back while the viewer is shown again', async () => {
    server = installPanelServer(() => new Blob(['%PDF-merged'], { type: 'application/pdf' }));
    const view = renderTool(<MergePanel />);
    await waitFor(() => expect(screen.queryByTestId('tool-flow')).not.toBeNull());
    expect(screen.queryByTestId('needs-file-editor')).toBeNull();

    act(() => view.probe().navigation.setWorkbench('viewer'));
    expect(screen.getByTestId('needs-file-editor').textContent).toContain(
      'Merge needs 2 or more files. Head to the file editor to select them.',
    );
    const run = screen.getByTestId('merge-submit') as HTMLButtonElement;
    expect(run.disabled).toBe(true);
    expect(run.closest('[data-disabled-reason]')?.getAttribute('data-disabled-reason')).toBe('viewerMode');

    fireEvent.click(screen.getByRole('button', { name: 'Go to file editor' }));
    expect(screen.queryByTestId('needs-file-editor')).toBeNull();
  });

  it('sorts the workbench by name and merges in that order', async () => {
    server = installPanelServer(() => new Blob(['%PDF-merged'], { type: 'application/pdf' }));
    const view = renderTool(<MergePanel />);
    await view.addPdfs('b10.pdf', 'b2.pdf', 'a.pdf');
    fireEvent.click(screen.getByText('Sort Files'));
    fireEvent.click(await screen.findByTestId('merge-sort'));
    const byName = new Map(
      view
        .probe()
        .selectors.getTarnwellFileStubs()
        .map((stub) => [stub.name, stub.id]),
    );
    const order = ['a.pdf', 'b2.pdf', 'b10.pdf'].map((name) => byName.get(name));
    await waitFor(() => expect(view.probe().selectors.getAllFileIds()).toEqual(order));

    const run = screen.getByTestId('merge-submit') as HTMLButtonElement;
    await waitFor(() => expect(run.disabled).toBe(false));
    await act(async () => {
      fireEvent.click(run);
    });
    await screen.findByTestId('review-step');
    expect(server.posted.map((request) => request.path)).toEqual(['/api/v1/general/merge-pdfs']);
    const fields = formEntries(server.posted[0]!.form);
    expect(fields.filter(([name]) => name === 'fileInput')).toEqual([
      ['fileInput', 'file:a.pdf'],
      ['fileInput', 'file:b2.pdf'],
      ['fileInput', 'file:b10.pdf'],
    ]);
    expect(JSON.parse(fields.find(([name]) => name === 'clientFileIds')![1])).toEqual(order);
    await waitFor(() =>
      expect(
        view
          .probe()
          .selectors.getTarnwellFileStubs()
          .map((stub) => stub.name),
      ).toEqual(['merged_a.pdf']),
    );
  });

  it('counts only the files it can take, says why the others are left out, and sends only those', async () => {
    server = installPanelServer(() => new Blob(['%PDF-merged'], { type: 'application/pdf' }));
    const view = renderTool(<MergePanel />);
    await view.addPdfs('a.pdf', 'b.pdf', 'locked.pdf');
    await act(async () => {
      await view.probe().actions.addFiles([new File(['PK'], 'notes.docx')], {
        selectFiles: true,
        skipMetadataHydration: true,
      });
    });
    const locked = view
      .probe()
      .selectors.getTarnwellFileStubs()
      .find((stub) => stub.name === 'locked.pdf')!;
    act(() =>
      view
        .probe()
        .actions.updateTarnwellFileStub(locked.id, { processedFile: { pages: [], isEncrypted: true } }),
    );
    act(() => view.probe().navigation.setWorkbench('fileEditor'));
    await waitFor(() => expect(screen.getByTestId('files-step-summary').textContent).toBe('✓ 2 files'));
    // A file whose bytes are still being read is neither counted nor left out yet, so the
    // count can settle before the locked file's line shows.
    await waitFor(() =>
      expect(screen.getAllByTestId('files-step-left-out').map((line) => line.textContent)).toEqual([
        'Not included in this tool run: locked.pdf (password-protected; unlock it first)',
        'Not included in this tool run: notes.docx (this tool cannot take this file)',
      ]),
    );
    const run = screen.getByTestId('merge-submit') as HTMLButtonElement;
    expect(run.textContent).toBe('Merge (2 files)');
    await waitFor(() => expect(run.disabled).toBe(false));
    await act(async () => {
      fireEvent.click(run);
    });
    await screen.findByTestId('review-step');
    const sent = formEntries(server.posted[0]!.form).filter(([name]) => name === 'fileInput');
    expect(sent).toEqual([
      ['fileInput', 'file:a.pdf'],
      ['fileInput', 'file:b.pdf'],
    ]);
  });
});
