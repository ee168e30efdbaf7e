import { act, cleanup, waitFor } from '@testing-library/react';
import { useState } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';

import { renderInFrame } from '../../testing/frameHarness';
import { ViewerProvider } from '../context/ViewerProvider';
import { RulerControls } from './RulerControls';
import { rulerStore } from './rulerStore';

const readFileBytes = vi.hoisted(() => vi.fn(async () => new Uint8Array([1])));
vi.mock('../../engines', () => ({ readFileBytes }));
const readPdfScales = vi.hoisted(() =>
  vi.fn(async () => [[{ bbox: null, scale: { factor: 2, ratio: null, unit: 'cm' } }]]),
);
vi.mock('./pdfScales', () => ({ readPdfScales }));

afterEach(() => {
  cleanup();
  act(() => rulerStore.setActive(false));
  readFileBytes.mockClear();
  readPdfScales.mockClear();
});

describe("the ruler's reading of the file's own scales", () => {
  it('waits until the ruler is turned on, and reads each file shown once', async () => {
    const first = new File([new Uint8Array([1])], 'a.pdf');
    let show: (file: File) => void = () => undefined;
    function Shown() {
      const [file, setFile] = useState(first);
      show = setFile;
      return <RulerControls file={file} fileId={file.name} />;
    }
    renderInFrame(
      <ViewerProvider>
        <Shown />
      </ViewerProvider>,
    );
    // Showing a file parses nothing: a large file held the page's thread for a minute.
    await new Promise((resolve) => setTimeout(resolve, 20));
    expect(readPdfScales).not.toHaveBeenCalled();

    act(() => rulerStore.setActive(true));
    await waitFor(() => expect(rulerStore.getState().pdfScales).toHaveLength(1));
    act(() => rulerStore.setActive(false));
    act(() => rulerStore.setActive(true));
    expect(readPdfScales).toHaveBeenCalledTimes(1);

    const second = new File([new Uint8Array([2])], 'b.pdf');
    act(() => show(second));
    await waitFor(() => expect(readPdfScales).toHaveBeenCalledTimes(2));
    await waitFor(() => expect(rulerStore.getState().pdfScales).toHaveLength(1));
  });
});
