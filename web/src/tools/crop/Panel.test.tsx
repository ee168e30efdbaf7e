import 'fake-indexeddb/auto';

import { act, cleanup, fireEvent, screen, waitFor } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';

import { requestToolParameters } from '../../services/toolWorkflow/parameterRequests';
import { renderTool } from '../framework/toolFlowHarness';
import { formEntries } from '../shared/formEntries';
import { installPanelServer } from '../shared/panelTestServer';
import CropPanel from './Panel';

let server: ReturnType<typeof installPanelServer> | null = null;
afterEach(() => {
  cleanup();
  server?.restore();
  server = null;
});

const shownArea = () =>
  ['X Position', 'Y Position', 'Width', 'Height'].map(
    (label) => (screen.getByLabelText(label) as HTMLInputElement).value,
  );

const sentArea = () => {
  const entries = new Map(formEntries(server!.posted.at(-1)!.form));
  return ['x', 'y', 'width', 'height'].map((key) => entries.get(key));
};

async function runCrop() {
  const run = screen.getByTestId('crop-submit') as HTMLButtonElement;
  await waitFor(() => expect(run.disabled).toBe(false));
  await act(async () => {
    fireEvent.click(run);
  });
  await screen.findByTestId('review-download');
}

describe('Crop panel', () => {
  // On a busy machine a guided tour can hand its area over before the panel sees the file
  // it was opened for; the fresh start the first file brings must not throw that area away.
  it('keeps an area asked for before the first file arrives, and sends it', async () => {
    server = installPanelServer(() => new Blob(['%PDF-1.4 cropped'], { type: 'application/pdf' }));
    const view = renderTool(<CropPanel />);
    act(() =>
      requestToolParameters('crop', {
        autoCrop: false,
        cropArea: { x: 80, y: 435, width: 440, height: 170 },
      }),
    );
    await view.addPdfs('sample.pdf');
    await waitFor(() => expect(shownArea()).toEqual(['80.0', '435.0', '440.0', '170.0']));
    await runCrop();
    expect(sentArea()).toEqual(['80', '435', '440', '170']);
  });

  it('starts a later file set on the defaults once the asked-for area has been used', async () => {
    server = installPanelServer(() => new Blob(['%PDF-1.4 cropped'], { type: 'application/pdf' }));
    const view = renderTool(<CropPanel />);
    act(() =>
      requestToolParameters('crop', {
        autoCrop: false,
        cropArea: { x: 80, y: 435, width: 440, height: 170 },
      }),
    );
    const [first] = await view.addPdfs('sample.pdf');
    await waitFor(() => expect(shownArea()).toEqual(['80.0', '435.0', '440.0', '170.0']));
    await act(async () => {
      await view.probe().actions.removeFiles([first!.fileId], false);
    });
    await view.addPdfs('other.pdf');
    await waitFor(() => expect(shownArea()).toEqual(['0.0', '0.0', '595.0', '842.0']));
  });
});
