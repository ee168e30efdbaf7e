// @vitest-environment node
import type { PdfEngine } from '@embedpdf/models';
import { describe, expect, it } from 'vitest';

import { ViewerDocument } from './ViewerDocument';

/** An engine that opens any bytes as a one-page document and records what it closes. */
function engine() {
  const closed: string[] = [];
  const fake = {
    openDocumentBuffer: ({ id }: { id: string }) => ({
      toPromise: async () => ({ id, pageCount: 1, pages: [{ size: { width: 100, height: 200 } }] }),
    }),
    closeDocument: (document: { id: string }) => ({
      toPromise: async () => {
        closed.push(document.id);
      },
    }),
  };
  return { engine: fake as unknown as PdfEngine, closed };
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
});
