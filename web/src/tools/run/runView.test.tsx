import 'fake-indexeddb/auto';

import { act, cleanup, fireEvent, screen, waitFor } from '@testing-library/react';
import JSZip from 'jszip';
import { afterEach, describe, expect, it } from 'vitest';

import { multiFileOperation } from '../framework/operationBuilders';
import type { ToolPanelProps } from '../../services/toolRegistry/types';
import { renderTool } from '../framework/toolFlowHarness';
import { installPanelServer } from '../shared/panelTestServer';
import { SettingsToolPanel } from '../shared/SettingsToolPanel';

// One request for all inputs, so a reply's count decides versions or new files.
const config = multiFileOperation<Record<string, never>>({
  operationType: 'bundle',
  endpoint: '/api/v1/misc/bundle',
  defaultParameters: {},
  toApiParams: () => ({}),
});

function BundlePanel(props: ToolPanelProps) {
  return (
    <SettingsToolPanel
      panelProps={props}
      toolName="bundle"
      config={config}
      endpointName="bundle"
      texts={{ submit: 'Bundle', results: 'Bundled' }}
    />
  );
}

const pdf = () => new Blob(['%PDF-1.4\n%%EOF\n'], { type: 'application/pdf' });
async function zipOfTwo(): Promise<Blob> {
  const zip = new JSZip();
  for (const n of [1, 2]) zip.file(`part_${n}.pdf`, '%PDF-1.4\n%%EOF\n');
  return new Blob([await zip.generateAsync({ type: 'arraybuffer' })], { type: 'application/zip' });
}

let server: ReturnType<typeof installPanelServer> | null = null;
afterEach(() => {
  cleanup();
  server?.restore();
  server = null;
});

describe('where a run shows its outputs', () => {
  it.each<[string, string[], 'pdf' | 'zip', number | null, string, number | null]>([
    ['one new PDF from two inputs opens in the viewer', ['a.pdf', 'b.pdf'], 'pdf', null, 'viewer', 0],
    ['several new files open the file editor', ['a.pdf'], 'zip', null, 'fileEditor', null],
    [
      "a version keeps the user's view and becomes the viewer's file",
      ['a.pdf', 'b.pdf'],
      'pdf',
      1,
      'pageEditor',
      0,
    ],
  ])('%s', async (_name, inputs, replyKind, onlySelected, expectedWorkbench, activeIndex) => {
    const reply = replyKind === 'pdf' ? pdf() : await zipOfTwo();
    server = installPanelServer(() => reply);
    const view = renderTool(<BundlePanel />);
    await view.addPdfs(...inputs);
    const ids = view.probe().selectors.getAllFileIds();
    act(() => {
      view.probe().navigation.setWorkbench('pageEditor');
      // The viewer was on the second file; the output takes the first place.
      view.probe().frame.setActiveFileIndex(1);
      if (onlySelected !== null) view.probe().actions.setSelectedFiles([ids[onlySelected]!]);
    });
    const run = screen.getByTestId('bundle-submit') as HTMLButtonElement;
    await waitFor(() => expect(run.disabled).toBe(false));
    await act(async () => {
      fireEvent.click(run);
    });
    await screen.findByTestId('review-step');
    await waitFor(() => expect(view.probe().workbench).toBe(expectedWorkbench));
    if (activeIndex !== null) {
      // The viewer shows the output, not an input that happens to sit at the old place.
      await waitFor(() => {
        const shown = view.probe().selectors.getAllFileIds()[view.probe().frame.activeFileIndex];
        expect(view.probe().frame.activeFileIndex).toBe(activeIndex);
        expect(ids).not.toContain(shown);
      });
    }
  });
});
