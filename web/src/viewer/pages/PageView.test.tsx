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

async function pagesDocument(count: number): Promise<ViewerDocument> {
  const engine = {
    openDocumentBuffer: ({ id }: { id: string }) => ({
      toPromise: async () => ({
        id,
        pageCount: count,
        pages: Array.from({ length: count }, (_, index) => ({ index, size: SIZE, rotation: 0 })),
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

/** One box per page, stacked, mounted in one pass; `ranks` gives each its place in line. */
function renderPages(document: ViewerDocument, ranks: Array<number | undefined>) {
  return render(
    <>
      {ranks.map((drawRank, pageIndex) => (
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
          drawRank={drawRank}
        />
      ))}
    </>,
  );
}

describe("a page's text layer", () => {
  // The text is read in the engine's worker and laid out on the main thread, which the
  // next page's picture needs: read as soon as a page was drawn, it held that picture back.
  it("reads the page's text only once the pictures have rested, not while the next page is drawn", async () => {
    const document = await pagesDocument(2);
    const { container } = renderPages(document, [undefined, undefined]);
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

describe('the order pictures are drawn in', () => {
  // After a jump every box mounts at once, top down: the row above the view asked first
  // and was drawn before the pages the reader had jumped to.
  it('draws the pages in view first, then the page below, then the page above', async () => {
    const document = await pagesDocument(4);
    const ranks = [2, 0, 0, 1]; // page 1 above the view, pages 2 and 3 in it, page 4 below
    renderPages(document, ranks);
    const order: number[] = [];
    for (let drawn = 0; drawn < ranks.length; drawn += 1) {
      await waitFor(() => expect(pictures.size).toBe(drawn + 1));
      const [pageIndex, settle] = [...pictures].find(([index]) => !order.includes(index))!;
      order.push(pageIndex);
      await nextTask();
      expect(pictures.size).toBe(drawn + 1); // one picture at a time
      settle();
    }
    expect(order).toEqual([1, 2, 3, 0]);
  });
});
