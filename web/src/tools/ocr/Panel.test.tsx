import 'fake-indexeddb/auto';

import { act, cleanup, fireEvent, screen, waitFor } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';

import { renderTool } from '../framework/toolFlowHarness';
import { installPanelServer } from '../shared/panelTestServer';
import OcrPanel from './Panel';

let server: ReturnType<typeof installPanelServer> | null = null;
afterEach(() => {
  cleanup();
  server?.restore();
  server = null;
});

describe('OCR panel', () => {
  // On a busy machine the server's languages come after the user has opened another step.
  it('picks the interface language when the languages arrive while another step is open', async () => {
    let answer: (value: unknown) => void = () => undefined;
    const languages = new Promise<unknown>((resolve) => (answer = resolve));
    server = installPanelServer(() => new Blob(['%PDF-1.4 read'], { type: 'application/pdf' }), {
      'ui-data/ocr-pdf': () => languages,
    });
    const view = renderTool(<OcrPanel />);
    await view.addPdfs('scan.pdf');
    fireEvent.click(await screen.findByText('Advanced'));
    await screen.findByLabelText('Create a text file');
    await act(async () => answer({ languages: ['deu', 'eng'] }));
    const run = screen.getByTestId('ocr-submit') as HTMLButtonElement;
    await waitFor(() => expect(run.disabled).toBe(false));
  });
});
