import 'fake-indexeddb/auto';

import { act, cleanup, fireEvent, screen, waitFor } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';

import { renderTool } from '../framework/toolFlowHarness';
import { installPanelServer } from '../shared/panelTestServer';
import EditTableOfContentsPanel from './Panel';

const EXTRACT = '/api/v1/general/extract-bookmarks';
const EDIT = '/api/v1/general/edit-table-of-contents';

let server: ReturnType<typeof installPanelServer> | null = null;
afterEach(() => {
  cleanup();
  server?.restore();
  server = null;
});

const titles = () =>
  screen.getAllByLabelText('Bookmark title').map((input) => (input as HTMLInputElement).value);

// Gives the replies and renders the run set going time to land (the old outline read
// took the result away within a few milliseconds).
const settle = () => act(() => new Promise<void>((resolve) => setTimeout(resolve, 200)));

describe('Edit Table of Contents panel', { timeout: 60_000 }, () => {
  it("keeps a run's result on screen, and reads the new version's outline once the result is put away", async () => {
    let outline = [{ title: 'Intro', pageNumber: 1, children: [] }];
    server = installPanelServer(({ path }) =>
      path === EXTRACT ? outline : new Blob(['%PDF-1.4\n%%EOF\n'], { type: 'application/pdf' }),
    );
    const view = renderTool(<EditTableOfContentsPanel />);
    const [input] = await view.addPdfs('guide.pdf');
    await waitFor(() => expect(titles()).toEqual(['Intro']));

    const run = screen.getByTestId('editTableOfContents-submit') as HTMLButtonElement;
    await waitFor(() => expect(run.disabled).toBe(false));
    await act(async () => {
      fireEvent.click(run);
    });
    await screen.findByTestId('review-step');
    // The run's output takes the input's place in the workbench.
    await waitFor(() => expect(view.probe().selectors.getAllFileIds()).not.toContain(input!.fileId));
    await settle();
    expect(screen.queryByTestId('review-step')).not.toBeNull();
    expect(server.posted.map((request) => request.path)).toEqual([EXTRACT, EDIT]);

    // Back in the settings, the outline is the new version's own.
    outline = [...outline, { title: 'Appendix', pageNumber: 1, children: [] }];
    fireEvent.click(screen.getByText('Bookmarks'));
    await waitFor(() => expect(titles()).toEqual(['Intro', 'Appendix']));
    expect(server.posted.map((request) => request.path)).toEqual([EXTRACT, EDIT, EXTRACT]);
    expect(screen.queryByTestId('review-step')).toBeNull();
  });

  it('loads the outline again from the PDF on request, replacing the edits, and says so', async () => {
    let outline = [{ title: 'Intro', pageNumber: 1, children: [] }];
    server = installPanelServer(() => outline);
    const view = renderTool(<EditTableOfContentsPanel />);
    await view.addPdfs('guide.pdf');
    await waitFor(() => expect(titles()).toEqual(['Intro']));
    fireEvent.click(screen.getByText('Add bookmark'));
    await waitFor(() => expect(titles()).toEqual(['Intro', 'New bookmark']));

    outline = [{ title: 'Chapter 1', pageNumber: 2, children: [] }];
    fireEvent.click(screen.getByRole('button', { name: 'Load from PDF' }));
    await waitFor(() => expect(titles()).toEqual(['Chapter 1']));
    expect(screen.getByText('Bookmarks extracted')).toBeTruthy();
    expect(screen.getByText('Existing bookmarks from the PDF were loaded into the editor.')).toBeTruthy();
    expect(server.posted.map((request) => request.path)).toEqual([EXTRACT, EXTRACT]);
  });
});
