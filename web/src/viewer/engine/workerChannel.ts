// The page's side of the engine worker's own calls (pages' character boxes and text, the
// file's annotations, outline and embedded files, a file's page facts and page 1's pictures
// for the file model): requests on a port of their own, so the package's client never sees
// replies it did not ask for.
import type { PdfDocumentObject, PdfPageObject } from '@embedpdf/models';

import type { FirstPage, FirstPageOptions } from '../../engines/pdfium/firstPage';
import { PdfiumOpenError } from '../../engines/pdfium/PdfiumOpenError';
import type { ExistingAnnotation } from '../existing/existingAnnotation';
import type { ReadOutline } from '../panels/bookmarks/readOutline';
import type { EmbeddedFiles } from '../portfolio/embeddedFiles';
import type { PageTextRead } from './pageGlyphs';

export type WorkerRequest =
  | { id: number; call: 'texts'; docId: string; pageIndices: number[] }
  | { id: number; call: 'annotations'; docId: string }
  | { id: number; call: 'outline'; docId: string }
  | { id: number; call: 'pageObjects'; docId: string; from: number; to: number }
  | { id: number; call: 'embeddedFiles'; docId: string }
  | { id: number; call: 'embeddedFile'; docId: string; index: number }
  | { id: number; call: 'firstPage'; source: Blob; options: FirstPageOptions; shownDocId?: string };

export type WorkerReply =
  | { id: number; texts: PageTextRead[] }
  | { id: number; annotations: ExistingAnnotation[] }
  | { id: number; outline: ReadOutline }
  | { id: number; pageObjects: Array<PdfPageObject | null> }
  | { id: number; embeddedFiles: EmbeddedFiles }
  | { id: number; embeddedFile: Uint8Array | null }
  | { id: number; firstPage: FirstPage }
  /** `code`: PDFium's reason a file could not be opened (a password among them). */
  | { id: number; error: string; code?: number };

/** Ends a page thumbnail port: its documents close and its file's bytes go. */
export interface ThumbnailPortEnd {
  call: 'end';
}

/**
 * A port into the engine's worker that the page thumbnail renderer takes for a worker of
 * its own: the same messages, answered with the engine already running. Ending it lets
 * its documents go there; the engine's worker failing fails it.
 */
export class ThumbnailPort {
  onmessage: ((event: MessageEvent) => void) | null = null;
  onerror: ((event: ErrorEvent) => void) | null = null;
  private readonly port: MessagePort;
  private readonly forwardError = (event: Event) => this.onerror?.(event as ErrorEvent);

  constructor(
    private readonly worker: Pick<Worker, 'postMessage' | 'addEventListener' | 'removeEventListener'>,
  ) {
    const channel = new MessageChannel();
    this.port = channel.port1;
    this.port.onmessage = (event) => this.onmessage?.(event);
    worker.addEventListener('error', this.forwardError);
    worker.postMessage({ type: 'vq-thumbnail-port', port: channel.port2 }, [channel.port2]);
  }

  postMessage(message: unknown): void {
    this.port.postMessage(message);
  }

  terminate(): void {
    this.worker.removeEventListener('error', this.forwardError);
    this.port.postMessage({ call: 'end' } satisfies ThumbnailPortEnd);
    this.port.close();
  }
}

/** A request as sent, before the channel numbers it. */
type Unnumbered<T> = T extends { id: number } ? Omit<T, 'id'> : never;

export class WorkerChannel {
  private readonly port: MessagePort;
  private next = 0;
  private readonly waiting = new Map<
    number,
    { resolve: (reply: WorkerReply) => void; reject: (error: Error) => void }
  >();
  private closed: Error | null = null;

  constructor(worker: Pick<Worker, 'postMessage'>) {
    const channel = new MessageChannel();
    this.port = channel.port1;
    this.port.onmessage = (event: MessageEvent<WorkerReply>) => {
      const reply = event.data;
      const waiter = this.waiting.get(reply.id);
      if (!waiter) return;
      this.waiting.delete(reply.id);
      if ('error' in reply)
        waiter.reject(reply.code === undefined ? new Error(reply.error) : new PdfiumOpenError(reply.code));
      else waiter.resolve(reply);
    };
    worker.postMessage({ type: 'vq-worker-port', port: channel.port2 }, [channel.port2]);
  }

  readTexts(doc: PdfDocumentObject, pageIndices: readonly number[]): Promise<PageTextRead[]> {
    return this.ask({ call: 'texts', docId: doc.id, pageIndices: [...pageIndices] }).then((reply) =>
      'texts' in reply ? reply.texts : Promise.reject(new Error('The engine answered another call')),
    );
  }

  readAnnotations(doc: PdfDocumentObject): Promise<ExistingAnnotation[]> {
    return this.ask({ call: 'annotations', docId: doc.id }).then((reply) =>
      'annotations' in reply
        ? reply.annotations
        : Promise.reject(new Error('The engine answered another call')),
    );
  }

  readOutline(doc: PdfDocumentObject): Promise<ReadOutline> {
    return this.ask({ call: 'outline', docId: doc.id }).then((reply) =>
      'outline' in reply ? reply.outline : Promise.reject(new Error('The engine answered another call')),
    );
  }

  readPageObjects(doc: PdfDocumentObject, from: number, to: number): Promise<Array<PdfPageObject | null>> {
    return this.ask({ call: 'pageObjects', docId: doc.id, from, to }).then((reply) =>
      'pageObjects' in reply
        ? reply.pageObjects
        : Promise.reject(new Error('The engine answered another call')),
    );
  }

  readEmbeddedFiles(doc: PdfDocumentObject): Promise<EmbeddedFiles> {
    return this.ask({ call: 'embeddedFiles', docId: doc.id }).then((reply) =>
      'embeddedFiles' in reply
        ? reply.embeddedFiles
        : Promise.reject(new Error('The engine answered another call')),
    );
  }

  readEmbeddedFile(doc: PdfDocumentObject, index: number): Promise<Uint8Array | null> {
    return this.ask({ call: 'embeddedFile', docId: doc.id, index }).then((reply) =>
      'embeddedFile' in reply
        ? reply.embeddedFile
        : Promise.reject(new Error('The engine answered another call')),
    );
  }

  /** Reads the open document `shownDocId`, or else opens `source`, reads it and closes it (see `readFirstPageOfBlob`). */
  readFirstPage(source: Blob, options: FirstPageOptions, shownDocId?: string): Promise<FirstPage> {
    return this.ask({ call: 'firstPage', source, options, shownDocId }).then((reply) =>
      'firstPage' in reply ? reply.firstPage : Promise.reject(new Error('The engine answered another call')),
    );
  }

  /** Fails every request still waiting, and every later one: the worker has gone. */
  close(reason: Error): void {
    this.closed ??= reason;
    for (const waiter of this.waiting.values()) waiter.reject(reason);
    this.waiting.clear();
    this.port.close();
  }

  private ask(request: Unnumbered<WorkerRequest>): Promise<WorkerReply> {
    if (this.closed) return Promise.reject(this.closed);
    const id = (this.next += 1);
    return new Promise((resolve, reject) => {
      this.waiting.set(id, { resolve, reject });
      this.port.postMessage({ ...request, id } as WorkerRequest);
    });
  }
}
