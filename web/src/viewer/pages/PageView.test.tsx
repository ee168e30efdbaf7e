import { cleanup, render, waitFor } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';

import { ViewerDocument } from '../document/ViewerDocument';
import type { ViewerEngine } from '../engine/pageGlyphs';
import { PageView } from './PageView';

const readPageText = vi.hoisted(() => vi.fn(async () => []));
vi.mock('../engine/pageText', async (importOriginal) => ({
  ...(await importOriginal<typeof import('../engine/pageText')>()),
  readPageText,
}));

/** Each page's picture settles when the test says (the page's index → its settle call). */
const pictures = vi.hoisted(() => new Map<number, () => void>());
vi.mock('./enginePicture', () => ({
  drawEnginePicture: (_document: unknown, pageIndex: number) => ({
    promise: new Promise<void>((resolve) => pictures.set(pageIndex, resolve)),
    cancel: () => undefined,
  }),
}));

// PDF.js lays the text out; a stand-in that lays out nothing will do here.
vi.mock('../../engines', async (importOriginal) => ({
  ...(await importOriginal<typeof import('../../engines')>()),
  loadPdfjs: async () => ({
    TextLayer: class {
      render = async () => undefined;
      cancel = () => undefined;
    },
  }),
}));

afterEach(() => {
  cleanup();
  pictures.clear();
  readPageText.mockClear();
});

const SIZE = { width: 600, height: 800 };

async function twoPages(): Promise<ViewerDocument> {
  const engine = {
    openDocumentBuffer: ({ id }: { id: string }) => ({
      toPromise: async () => ({
        id,
        pageCount: 2,
        pages: [0, 1].map((index) => ({ index, size: SIZE, rotation: 0 })),
      }),
    }),
  };
  return ViewerDocument.open(
    engine as unknown as ViewerEngine,
    { bytes: new ArrayBuffer(4), file: new Blob([new Uint8Array(4)]) },
    'pages',
  );
}

const nextTask = () => new Promise((resolve) => setTimeout(resolve, 0));

describe("a page's text layer", () => {
  // The text is read in the engine's worker and laid out on the main thread, which the
  // next page's picture needs: read as soon as a page was drawn, it held that picture back.
  it("reads the page's text only once the pictures have rested, not while the next page is drawn", async () => {
    const document = await twoPages();
    const { container } = render(
      <>
        {[0, 1].map((pageIndex) => (
          <PageView
            key={pageIndex}
            document={document}
            pageIndex={pageIndex}
            top={pageIndex * SIZE.height}
            left={0}
            width={SIZE.width}
            height={SIZE.height}
            scale={1}
            rotation={0}
          />
        ))}
      </>,
    );
    await waitFor(() => expect(pictures.has(0)).toBe(true));
    pictures.get(0)!();
    await waitFor(() =>
      expect(container.querySelector('[data-page-index="0"] [data-rendered]')).not.toBeNull(),
    );
    // Page 2's picture is now on its way, and page 1's text layer has mounted.
    await waitFor(() => expect(pictures.has(1)).toBe(true));
    await nextTask();
    expect(readPageText).not.toHaveBeenCalled();

    pictures.get(1)!();
    await waitFor(() => expect(readPageText).toHaveBeenCalledTimes(2));
  });
});
