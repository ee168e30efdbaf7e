// Every PDF.js document of the page is opened and destroyed here, so at most a fixed
// number are open (each holds parsed state in the worker).
import type {
  DocumentInitParameters,
  PDFDocumentLoadingTask,
  PDFDocumentProxy,
} from 'pdfjs-dist/types/src/display/api';

import { loadPdfjs, pdfjsResourceUrls, type PdfjsLibrary } from './pdfjsLibrary';

export const DEFAULT_MAX_DOCUMENTS = 10;
const WAIT_STEP_MS = 100;

export interface CreateDocumentOptions {
  openTimeoutMs?: number;
  signal?: AbortSignal;
  disableAutoFetch?: boolean;
  disableStream?: boolean;
  stopAtErrors?: boolean;
  verbosity?: number;
}

export type PdfSource = ArrayBuffer | Uint8Array | string | DocumentInitParameters;

export class PdfOpenTimeout extends Error {
  constructor(ms: number) {
    super(`PDF did not open within ${ms}ms`);
    this.name = 'PdfOpenTimeout';
  }
}

function cancelled(): Error {
  return new Error('CANCELLED');
}

/** Loading parameters for a source; bytes are always copied because PDF.js transfers what it is given. */
function toParameters(source: PdfSource): DocumentInitParameters {
  if (typeof source === 'string') return { url: source };
  if (source instanceof ArrayBuffer) return { data: new Uint8Array(source.slice(0)) };
  if (source instanceof Uint8Array) return { data: source.slice() };
  return source;
}

export class PdfDocumentManager {
  private open = new Set<PDFDocumentProxy>();
  private maxDocuments = DEFAULT_MAX_DOCUMENTS;
  private total = 0;

  constructor(private readonly library: () => Promise<PdfjsLibrary> = loadPdfjs) {}

  async createDocument(source: PdfSource, options: CreateDocumentOptions = {}): Promise<PDFDocumentProxy> {
    await this.waitForSlot(options.signal);
    const pdfjs = await this.library();
    if (options.signal?.aborted) throw cancelled();
    const task = pdfjs.getDocument({
      ...pdfjsResourceUrls(),
      disableAutoFetch: options.disableAutoFetch ?? true,
      disableStream: options.disableStream ?? true,
      stopAtErrors: options.stopAtErrors ?? false,
      verbosity: options.verbosity ?? 0,
      isEvalSupported: false,
      enableXfa: false,
      ...toParameters(source),
    });
    const document = await this.settle(task, options);
    this.open.add(document);
    this.total += 1;
    return document;
  }

  async destroyDocument(document: PDFDocumentProxy): Promise<void> {
    if (!this.open.delete(document)) return;
    await document
      .destroy()
      .catch((error: unknown) => console.warn('[pdfDocumentManager] destroy failed:', error));
  }

  async destroyAllDocuments(): Promise<void> {
    await Promise.all([...this.open].map((document) => this.destroyDocument(document)));
  }

  /** Drops every document at once, without waiting for the worker. */
  emergencyCleanup(): void {
    const all = [...this.open];
    this.open.clear();
    for (const document of all) void document.destroy().catch(() => undefined);
  }

  getWorkerStats(): { active: number; max: number; total: number } {
    return { active: this.open.size, max: this.maxDocuments, total: this.total };
  }

  setMaxWorkers(count: number): void {
    this.maxDocuments = Math.min(15, Math.max(1, Math.floor(count)));
  }

  private async waitForSlot(signal: AbortSignal | undefined): Promise<void> {
    while (this.open.size >= this.maxDocuments) {
      if (signal?.aborted) throw cancelled();
      await new Promise((resolve) => setTimeout(resolve, WAIT_STEP_MS));
    }
    if (signal?.aborted) throw cancelled();
  }

  /** The loading task's document, failing on timeout or cancel; a document that opens too late is destroyed. */
  private settle(task: PDFDocumentLoadingTask, options: CreateDocumentOptions): Promise<PDFDocumentProxy> {
    const { openTimeoutMs, signal } = options;
    return new Promise((resolve, reject) => {
      let done = false;
      let timer: ReturnType<typeof setTimeout> | undefined;
      const abandon = (error: Error) => {
        if (done) return;
        done = true;
        clearTimeout(timer);
        signal?.removeEventListener('abort', onAbort);
        void task.destroy().catch(() => undefined);
        reject(error);
      };
      const onAbort = () => abandon(cancelled());
      signal?.addEventListener('abort', onAbort, { once: true });
      if (openTimeoutMs !== undefined)
        timer = setTimeout(() => abandon(new PdfOpenTimeout(openTimeoutMs)), openTimeoutMs);
      task.promise.then(
        (document) => {
          if (done) {
            void document.destroy().catch(() => undefined);
            return;
          }
          done = true;
          clearTimeout(timer);
          signal?.removeEventListener('abort', onAbort);
          resolve(document);
        },
        (error: unknown) => {
          if (done) return;
          done = true;
          clearTimeout(timer);
          signal?.removeEventListener('abort', onAbort);
          reject(error instanceof Error ? error : new Error(String(error)));
        },
      );
    });
  }
}

/** The page's one manager. */
export const pdfDocumentManager = new PdfDocumentManager();
