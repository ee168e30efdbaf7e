// The page's side of the engine worker's glyph call: requests on a port of their own, so
// the package's client never sees replies it did not ask for.
import type { PdfDocumentObject, PdfPageObject } from '@embedpdf/models';

import type { PageGlyphs } from './pageGlyphs';

export interface GlyphRequest {
  id: number;
  docId: string;
  pageIndex: number;
}

export type GlyphReply = { id: number; glyphs: PageGlyphs } | { id: number; error: string };

export class GlyphChannel {
  private readonly port: MessagePort;
  private next = 0;
  private readonly waiting = new Map<
    number,
    { resolve: (glyphs: PageGlyphs) => void; reject: (error: Error) => void }
  >();
  private closed: Error | null = null;

  constructor(worker: Pick<Worker, 'postMessage'>) {
    const channel = new MessageChannel();
    this.port = channel.port1;
    this.port.onmessage = (event: MessageEvent<GlyphReply>) => {
      const reply = event.data;
      const waiter = this.waiting.get(reply.id);
      if (!waiter) return;
      this.waiting.delete(reply.id);
      if ('glyphs' in reply) waiter.resolve(reply.glyphs);
      else waiter.reject(new Error(reply.error));
    };
    worker.postMessage({ type: 'vq-glyph-port', port: channel.port2 }, [channel.port2]);
  }

  read(doc: PdfDocumentObject, page: PdfPageObject): Promise<PageGlyphs> {
    if (this.closed) return Promise.reject(this.closed);
    const id = (this.next += 1);
    return new Promise((resolve, reject) => {
      this.waiting.set(id, { resolve, reject });
      this.port.postMessage({ id, docId: doc.id, pageIndex: page.index } satisfies GlyphRequest);
    });
  }

  /** Fails every request still waiting, and every later one: the worker has gone. */
  close(reason: Error): void {
    this.closed ??= reason;
    for (const waiter of this.waiting.values()) waiter.reject(reason);
    this.waiting.clear();
    this.port.close();
  }
}
