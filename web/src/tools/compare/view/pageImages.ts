// Page images of the text view, drawn once per file in batches and kept encoded (a canvas
// per page of a long document would hold gigabytes); released with the result.
import { pdfDocumentManager } from '../../../engines/pdfjs';
import { encodeWith } from '../pixel/encodeImage';

const BATCH = 16;

interface FileImages {
  urls: (string | null)[];
  total: number;
  done: boolean;
  abort: AbortController;
}

type Listener = () => void;

export function pageImageScale(devicePixelRatio: number): number {
  return Math.max(2, Math.min(3, 2 * (devicePixelRatio || 1)));
}

function canvasBlob(canvas: HTMLCanvasElement, type: string, quality: number): Promise<Blob> {
  return new Promise((resolve, reject) =>
    canvas.toBlob((blob) => (blob ? resolve(blob) : reject(new Error('Page image failed'))), type, quality),
  );
}

class PageImageCache {
  private readonly files = new Map<string, FileImages>();
  private readonly listeners = new Set<Listener>();
  private version = 0;

  subscribe = (listener: Listener): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  getVersion = (): number => this.version;

  get(fileId: string): FileImages | undefined {
    return this.files.get(fileId);
  }

  /** Starts drawing a file's pages unless that is under way or done. */
  request(fileId: string, file: Blob): void {
    if (this.files.has(fileId)) return;
    const entry: FileImages = { urls: [], total: 0, done: false, abort: new AbortController() };
    this.files.set(fileId, entry);
    void this.render(entry, file).catch((error: unknown) => {
      if (!entry.abort.signal.aborted) console.warn('[compare] page images failed:', error);
      entry.done = true;
      this.changed();
    });
  }

  releaseFile(fileId: string): void {
    const entry = this.files.get(fileId);
    if (!entry) return;
    entry.abort.abort();
    for (const url of entry.urls) if (url) URL.revokeObjectURL(url);
    this.files.delete(fileId);
    this.changed();
  }

  releaseAll(): void {
    for (const fileId of [...this.files.keys()]) this.releaseFile(fileId);
  }

  private changed(): void {
    this.version += 1;
    for (const listener of this.listeners) listener();
  }

  private async render(entry: FileImages, file: Blob): Promise<void> {
    const document = await pdfDocumentManager.createDocument(await file.arrayBuffer(), {
      signal: entry.abort.signal,
    });
    try {
      entry.total = document.numPages;
      const scale = pageImageScale(window.devicePixelRatio);
      let batch: string[] = [];
      for (let pageNumber = 1; pageNumber <= document.numPages; pageNumber += 1) {
        if (entry.abort.signal.aborted) return;
        const page = await document.getPage(pageNumber);
        const viewport = page.getViewport({ scale });
        const canvas = window.document.createElement('canvas');
        canvas.width = Math.max(1, Math.round(viewport.width));
        canvas.height = Math.max(1, Math.round(viewport.height));
        await page.render({ canvas, viewport }).promise;
        const blob = await encodeWith((type, quality) => canvasBlob(canvas, type, quality));
        canvas.width = canvas.height = 0;
        page.cleanup();
        const url = URL.createObjectURL(blob);
        if (entry.abort.signal.aborted) {
          URL.revokeObjectURL(url);
          return;
        }
        entry.urls.push(url);
        batch.push(url);
        if (batch.length >= BATCH) {
          batch = [];
          this.changed();
        }
      }
      entry.done = true;
      this.changed();
    } finally {
      await pdfDocumentManager.destroyDocument(document);
    }
  }
}

export const pageImages = new PageImageCache();
