// @vitest-environment node
import { describe, expect, it, vi } from 'vitest';

import type { ViewerEngine } from '../engine/pageGlyphs';
import { shownDocumentOf } from '../engine/shownDocuments';
import { TEXT_CACHE_BYTES, ViewerDocument } from './ViewerDocument';

/** Each page's text: one run of 64 KiB of characters. */
const readPageText = vi.hoisted(() =>
  vi.fn(async () => [{ str: 'x'.repeat(32 * 1024), transform: [], width: 0, height: 0 }]),
);
vi.mock('../engine/pageText', () => ({ readPageText }));

/** An engine that opens any bytes as a document of `pages` pages and records what it closes. */
function engine(pages = 1) {
  const closed: string[] = [];
  const fake = {
    openDocumentBuffer: ({ id }: { id: string }) => ({
      toPromise: async () => ({
        id,
        pageCount: pages,
        pages: Array.from({ length: pages }, (_, index) => ({ index, size: { width: 100, height: 200 } })),
      }),
    }),
    closeDocument: (document: { id: string }) => ({
      toPromise: async () => {
        closed.push(document.id);
      },
    }),
  };
  return { engine: fake as unknown as ViewerEngine, closed };
}

const content = () => ({ bytes: new ArrayBuffer(4), file: new Blob([new Uint8Array(4)]) });

describe('opening a viewer document', () => {
  it('reports a load abandoned while it ran as cancelled, and closes what it opened', async () => {
    const { engine: abandoned, closed } = engine();
    const controller = new AbortController();
    const opening = ViewerDocument.open(abandoned, content(), 'file-1', controller.signal);
    controller.abort();
    await expect(opening).rejects.toThrow('The document load was cancelled.');
    expect(closed).toHaveLength(1);

    const { engine: kept } = engine();
    const document = await ViewerDocument.open(kept, content(), 'file-1', new AbortController().signal);
    expect(document.pageCount).toBe(1);
  });

  // The file's card is read from the open document, never from one that has closed, nor from
  // one opened with a password: the card shows a locked file as locked.
  it('offers its engine document for reads of the same file only while open and not unlocked', async () => {
    const { engine: fake, closed } = engine();
    const opened = content();
    const document = await ViewerDocument.open(fake, opened, 'file-1');
    expect(shownDocumentOf(opened.file)).toBe(document.engineDocument.id);
    await document.destroy();
    expect(closed).toEqual([document.engineDocument.id]);
    expect(shownDocumentOf(opened.file)).toBeUndefined();

    const locked = content();
    const unlocked = await ViewerDocument.open(fake, locked, 'file-2', undefined, 'secret');
    expect(shownDocumentOf(locked.file)).toBeUndefined();
    await unlocked.destroy();
  });
});

describe('page texts', () => {
  it('keeps the texts read last within a budget and reads an evicted page again', async () => {
    const pages = Math.ceil((2 * TEXT_CACHE_BYTES) / (64 * 1024));
    const document = await ViewerDocument.open(
      engine(pages).engine,
      { bytes: new ArrayBuffer(4), file: new Blob() },
      'book',
    );
    for (let index = 0; index < pages; index += 1) await document.text(index);
    expect(readPageText).toHaveBeenCalledTimes(pages);
    await document.text(pages - 1);
    expect(readPageText).toHaveBeenCalledTimes(pages);
    const again = await document.text(0);
    expect(again[0]?.str).toHaveLength(32 * 1024);
    expect(readPageText).toHaveBeenCalledTimes(pages + 1);
  });
});
