import 'fake-indexeddb/auto';

import { act, cleanup, fireEvent, screen, waitFor } from '@testing-library/react';
import JSZip from 'jszip';
import { afterEach, describe, expect, it } from 'vitest';

import { renderTool } from '../framework/toolFlowHarness';
import { formEntries } from '../shared/formEntries';
import { installPanelServer } from '../shared/panelTestServer';
import SplitPanel from './Panel';

async function zipOfThree(): Promise<Blob> {
  const zip = new JSZip();
  for (const n of [1, 2, 3]) zip.file(`long_${n}.pdf`, '%PDF-1.4\n%%EOF\n');
  return new Blob([await zip.generateAsync({ type: 'arraybuffer' })], { type: 'application/zip' });
}

let server: ReturnType<typeof installPanelServer> | null = null;
afterEach(() => {
  cleanup();
  server?.restore();
});

describe('Split panel', () => {
  it('offers only the methods the server has switched on', async () => {
    server = installPanelServer(() => new Blob(['%PDF']));
    const view = renderTool(<SplitPanel />, {
      endpointAvailability: { 'split-by-size-or-count': { enabled: false, reason: 'CONFIG' } },
    });
    await view.addPdfs('long.pdf');
    const cards = await screen.findAllByTestId(/^split-method-/);
    expect(cards.map((card) => card.dataset.testid)).toEqual([
      'split-method-byPages',
      'split-method-byChapters',
      'split-method-bySections',
      'split-method-byPageDivider',
      'split-method-byPoster',
    ]);
  });

  it('splits by page count and turns the ZIP reply into three new files', async () => {
    const zip = await zipOfThree();
    server = installPanelServer(() => zip);
    const view = renderTool(<SplitPanel />);
    const [input] = await view.addPdfs('long.pdf');
    fireEvent.click(await screen.findByTestId('split-method-byPageCount'));
    expect(screen.getAllByText('Split by page count').length).toBeGreaterThan(0);
    fireEvent.change(screen.getByLabelText('Pages per file'), { target: { value: '5' } });
    const run = screen.getByTestId('split-submit') as HTMLButtonElement;
    await waitFor(() => expect(run.disabled).toBe(false));
    await act(async () => {
      fireEvent.click(run);
    });
    await screen.findByTestId('review-step');
    expect(server.posted.map((request) => request.path)).toEqual(['/api/v1/general/split-by-size-or-count']);
    expect(formEntries(server.posted[0]!.form)).toEqual([
      ['splitType', '1'],
      ['splitValue', '5'],
      ['fileInput', 'file:long.pdf'],
    ]);
    const names = () =>
      view
        .probe()
        .selectors.getTarnwellFileStubs()
        .map((stub) => stub.name);
    await waitFor(() => expect(names()).toEqual(['long_1.pdf', 'long_2.pdf', 'long_3.pdf']));
    expect(view.probe().selectors.getAllFileIds()).not.toContain(input!.fileId);
  });

  it.each([
    ['alone', ['long.pdf']],
    ['beside another file', ['long.pdf', 'other.pdf']],
  ])(
    'keeps its review when the viewer hands over to the file editor after the run (%s)',
    async (_, names) => {
      const zip = await zipOfThree();
      server = installPanelServer(() => zip);
      const view = renderTool(<SplitPanel />);
      await view.addPdfs(...names);
      act(() => view.probe().navigation.setWorkbench('viewer'));
      fireEvent.click(await screen.findByTestId('split-method-byPageCount'));
      fireEvent.change(screen.getByLabelText('Pages per file'), { target: { value: '5' } });
      const run = screen.getByTestId('split-submit') as HTMLButtonElement;
      await waitFor(() => expect(run.disabled).toBe(false));
      await act(async () => {
        fireEvent.click(run);
      });
      // The viewer first shows one output, then the file editor all three: both are the run's.
      await waitFor(() => expect(view.probe().workbench).toBe('fileEditor'));
      await waitFor(() => expect(view.probe().selectors.getFiles().length).toBe(names.length + 2));
      expect(await screen.findByTestId('review-undo')).toBeTruthy();
      expect(screen.getByTestId('review-download')).toBeTruthy();

      // Leaving a file out afterwards is the user's own change: the results go.
      const selected = view
        .probe()
        .selectors.getSelectedTarnwellFileStubs()
        .map((stub) => stub.id);
      act(() => view.probe().actions.setSelectedFiles(selected.slice(1)));
      await waitFor(() => expect(screen.queryByTestId('review-step')).toBeNull());
    },
  );
});
