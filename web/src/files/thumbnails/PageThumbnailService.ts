// Page thumbnails for the page editor: documents kept open while pages render, and
// rendered thumbnails cached up to 1 GiB. The pages are drawn and encoded in a worker
// (see thumbnailRenderer.ts), so the window stays free for the views waiting on them.
import { WorkerThumbnailRenderer, type RenderedThumbnail, type ThumbnailRenderer } from './thumbnailRenderer';

export const MAX_THUMBNAIL_CACHE_BYTES = 1_073_741_824;
export const MAX_CACHED_DOCUMENTS = 10;
const RENDER_GROUP = 3;

export interface PageThumbnailResult {
  pageNumber: number;
  thumbnail: string;
  success: boolean;
  error?: string;
}

export interface ThumbnailProgress {
  completed: number;
  total: number;
  thumbnails: PageThumbnailResult[];
}

interface CachedThumbnail {
  thumbnail: string;
  lastUsed: number;
  sizeBytes: number;
}

interface CachedDocument {
  /**
   * The renderer's handle, once open. Batches of one file that ask while it is being
   * opened wait for this same open: a second open of the file, dropped for the first,
   * left its batch holding a document whose last user could close it meanwhile.
   */
  document: Promise<number>;
  lastUsed: number;
  /** Batches using it; one let go (a reset) is closed when the last of them is done. */
  refCount: number;
}

export class PageThumbnailService {
  private thumbnails = new Map<string, CachedThumbnail>();
  private thumbnailBytes = 0;
  private documents = new Map<string, CachedDocument>();
  private clock = 0;

  constructor(
    private readonly maxCacheBytes = MAX_THUMBNAIL_CACHE_BYTES,
    private readonly renderer: ThumbnailRenderer = new WorkerThumbnailRenderer(),
  ) {}

  async generateThumbnails(
    fileId: string,
    pdfArrayBuffer: ArrayBuffer,
    pageNumbers: readonly number[],
    options: { scale?: number; quality?: number } = {},
    onProgress?: (progress: ThumbnailProgress) => void,
  ): Promise<PageThumbnailResult[]> {
    if (typeof fileId !== 'string' || fileId.trim() === '') {
      throw new Error('generateThumbnails: fileId must be a non-empty string');
    }
    if (!pdfArrayBuffer || pdfArrayBuffer.byteLength === 0) {
      throw new Error('generateThumbnails: pdfArrayBuffer must not be empty');
    }
    if (pageNumbers.length === 0) throw new Error('generateThumbnails: pageNumbers must not be empty');
    const scale = options.scale ?? 0.2;
    const quality = options.quality ?? 0.8;

    const { entry, document } = await this.acquire(fileId, pdfArrayBuffer);
    const results: PageThumbnailResult[] = [];
    try {
      const groups: number[][] = [];
      for (let start = 0; start < pageNumbers.length; start += RENDER_GROUP)
        groups.push(pageNumbers.slice(start, start + RENDER_GROUP));
      // Every group is asked for at once: the renderer draws one after another without
      // waiting for the window to take each group in, which a view opening beside it holds
      // back for tens of milliseconds at a time. The groups are still reported in order.
      const rendering = groups.map((group) =>
        this.renderer
          .render(document, group, scale, quality)
          .catch((error: unknown): RenderedThumbnail[] => group.map(() => ({ error: errorText(error) }))),
      );
      for (const [index, group] of groups.entries()) {
        const rendered = await rendering[index]!;
        const groupResults = group.map((pageNumber, at) => this.result(pageNumber, rendered[at]));
        results.push(...groupResults);
        onProgress?.({
          completed: results.length,
          total: pageNumbers.length,
          thumbnails: groupResults.filter((result) => result.success),
        });
      }
    } finally {
      await this.releaseDocument(fileId, entry);
    }
    return results;
  }

  getThumbnailFromCache(pageId: string): string | null {
    const entry = this.thumbnails.get(pageId);
    if (!entry) return null;
    entry.lastUsed = ++this.clock;
    return entry.thumbnail;
  }

  addThumbnailToCache(pageId: string, thumbnail: string): void {
    const sizeBytes = thumbnail.length * 2;
    this.removeThumbnail(pageId);
    while (this.thumbnailBytes + sizeBytes > this.maxCacheBytes && this.thumbnails.size > 0) {
      let oldest: string | null = null;
      let oldestUse = Infinity;
      for (const [id, entry] of this.thumbnails) {
        if (entry.lastUsed < oldestUse) [oldest, oldestUse] = [id, entry.lastUsed];
      }
      this.removeThumbnail(oldest!);
    }
    this.thumbnails.set(pageId, { thumbnail, lastUsed: ++this.clock, sizeBytes });
    this.thumbnailBytes += sizeBytes;
  }

  getCacheStats(): { size: number; sizeBytes: number; maxSizeBytes: number } {
    return { size: this.thumbnails.size, sizeBytes: this.thumbnailBytes, maxSizeBytes: this.maxCacheBytes };
  }

  clearCache(): void {
    this.thumbnails.clear();
    this.thumbnailBytes = 0;
  }

  clearPDFCache(): void {
    for (const fileId of [...this.documents.keys()]) this.clearPDFCacheForFile(fileId);
  }

  clearPDFCacheForFile(fileId: string): void {
    const entry = this.documents.get(fileId);
    if (!entry) return;
    this.documents.delete(fileId);
    // A batch still drawing from it closes it when done (see releaseDocument).
    if (entry.refCount === 0) this.closeQuietly(entry);
  }

  destroy(): void {
    this.clearCache();
    this.clearPDFCache();
  }

  /** Documents open for rendering (for tests and diagnostics). */
  get openDocumentCount(): number {
    return this.documents.size;
  }

  private removeThumbnail(pageId: string): void {
    const entry = this.thumbnails.get(pageId);
    if (!entry) return;
    this.thumbnails.delete(pageId);
    this.thumbnailBytes -= entry.sizeBytes;
  }

  private result(pageNumber: number, rendered: RenderedThumbnail | undefined): PageThumbnailResult {
    if (rendered && 'thumbnail' in rendered)
      return { pageNumber, thumbnail: rendered.thumbnail, success: true };
    const error = rendered?.error ?? `Could not render page ${pageNumber}`;
    console.error(`Failed to generate thumbnail for page ${pageNumber}:`, new Error(error));
    return { pageNumber, thumbnail: '', success: false, error };
  }

  private closeQuietly(entry: CachedDocument): void {
    entry.document
      .then((document) => this.renderer.close(document))
      .catch((error: unknown) => console.warn('[thumbnails] close failed', error));
  }

  /**
   * The cached document (or the open of it on its way), else a newly opened one, with a
   * use counted at once. Before opening, idle documents beyond the limit are closed,
   * least recently used first; when all are busy the new one opens anyway and is closed
   * as soon as its user is done.
   */
  private async acquire(
    fileId: string,
    bytes: ArrayBuffer,
  ): Promise<{ entry: CachedDocument; document: number }> {
    let entry = this.documents.get(fileId);
    if (!entry) {
      while (this.documents.size >= MAX_CACHED_DOCUMENTS) {
        const idle = [...this.documents.entries()]
          .filter(([, candidate]) => candidate.refCount === 0)
          .sort(([, a], [, b]) => a.lastUsed - b.lastUsed)[0];
        if (!idle) break;
        this.documents.delete(idle[0]);
        this.closeQuietly(idle[1]);
      }
      entry = { document: this.renderer.open(fileId, bytes), lastUsed: 0, refCount: 0 };
      this.documents.set(fileId, entry);
    }
    entry.refCount += 1;
    entry.lastUsed = ++this.clock;
    try {
      return { entry, document: await entry.document };
    } catch (error) {
      // Nothing was opened: the next batch tries again.
      entry.refCount -= 1;
      if (this.documents.get(fileId) === entry) this.documents.delete(fileId);
      throw error;
    }
  }

  private async releaseDocument(fileId: string, entry: CachedDocument): Promise<void> {
    entry.refCount -= 1;
    if (entry.refCount > 0) return;
    if (this.documents.get(fileId) === entry) this.documents.delete(fileId);
    await this.renderer.close(await entry.document);
  }
}

function errorText(error: unknown): string {
  return error instanceof Error ? error.message : String(error);
}

/** The page's one service. */
export const pageThumbnailService = new PageThumbnailService();
