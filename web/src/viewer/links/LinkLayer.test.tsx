import { cleanup, waitFor } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';

import { renderInFrame } from '../../testing/frameHarness';
import { ViewerProvider } from '../context/ViewerProvider';
import { ViewerDocument } from '../document/ViewerDocument';
import type { ViewerEngine } from '../engine/pageGlyphs';
import { pageViewport } from '../engine/pageViewport';
import { LinkLayer } from './LinkLayer';

afterEach(cleanup);

/** An engine with one page and no links, which counts the reads of a page's links. */
function linkEngine() {
  const getPageAnnotations = vi.fn(() => ({ toPromise: async () => [] }));
  const engine = {
    openDocumentBuffer: ({ id }: { id: string }) => ({
      toPromise: async () => ({
        id,
        pageCount: 1,
        pages: [{ index: 0, size: { width: 600, height: 800 }, rotation: 0 }],
      }),
    }),
    getPageAnnotations,
  };
  return { engine: engine as unknown as ViewerEngine, getPageAnnotations };
}

const nextTask = () => new Promise((resolve) => setTimeout(resolve, 0));

describe("a page's links", () => {
  // Each read goes through the engine's one-call-at-a-time queue and back through the main
  // thread: read as each page ahead mounted, they held back the next page's picture.
  it('are read only once the pictures have rested, not while one is drawn', async () => {
    const { engine, getPageAnnotations } = linkEngine();
    const document = await ViewerDocument.open(
      engine,
      { bytes: new ArrayBuffer(4), file: new Blob([new Uint8Array(4)]) },
      'links',
    );
    // Page 1 is on screen and the next page's picture is being drawn.
    document.noteDrawn();
    const endPicture = await document.renderTurn(new AbortController().signal);
    renderInFrame(
      <ViewerProvider>
        <LinkLayer
          document={document}
          pageIndex={0}
          viewport={pageViewport(document.enginePage(0), 1, 0)}
          onGoToPage={() => undefined}
        />
      </ViewerProvider>,
    );
    await document.afterFirstDraw();
    await nextTask();
    expect(getPageAnnotations).not.toHaveBeenCalled();

    endPicture();
    await waitFor(() => expect(getPageAnnotations).toHaveBeenCalledTimes(1));
  });
});
