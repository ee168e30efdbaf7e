import 'fake-indexeddb/auto';

import { act, cleanup, fireEvent, screen, waitFor } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';

import { attachToastStore, ToastStore } from '../../ui/toasts/toastStore';
import { renderTool } from '../framework/toolFlowHarness';
import { installPanelServer } from '../shared/panelTestServer';
import ShowJSPanel from './Panel';

let server: ReturnType<typeof installPanelServer> | null = null;
let detach: (() => void) | null = null;
afterEach(() => {
  cleanup();
  server?.restore();
  detach?.();
  server = null;
  detach = null;
});

describe('Show JavaScript panel', { timeout: 60_000 }, () => {
  it("reports that undo has nothing to take back, and keeps the document's scripts on screen", async () => {
    server = installPanelServer(() => 'app.alert(1);');
    const toasts = new ToastStore();
    detach = attachToastStore(toasts);
    const view = renderTool(<ShowJSPanel />);
    const [input] = await view.addPdfs('form.pdf');
    const run = screen.getByTestId('showJS-submit') as HTMLButtonElement;
    await waitFor(() => expect(run.disabled).toBe(false));
    await act(async () => {
      fireEvent.click(run);
    });
    await screen.findByTestId('review-undo');

    fireEvent.click(screen.getByTestId('review-undo'));
    expect(toasts.getToasts().map((toast) => toast.title)).toEqual(['Nothing to undo']);
    expect(screen.queryByTestId('review-step')).not.toBeNull();
    expect(view.probe().selectors.getAllFileIds()).toEqual([input!.fileId]);
  });
});
