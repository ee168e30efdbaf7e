// The page editor's thumbnail requests, rendered in sorted batches so neighbouring pages
// of one file share a document open.
import { readFileBytes } from '../../engines';
import {
  pageThumbnailService,
  type PageThumbnailResult,
  type PageThumbnailService,
} from './PageThumbnailService';

export const BATCH_SIZE = 10;

type Service = Pick<
  PageThumbnailService,
  'generateThumbnails' | 'getThumbnailFromCache' | 'addThumbnailToCache'
> & {
  clearCache(): void;
  clearPDFCache(): void;
};

interface QueuedRequest {
  pageId: string;
  file: File;
  pageNumber: number;
  resolve: (thumbnail: string | null) => void;
  reject: (error: unknown) => void;
}

export interface RequestQueueDeps {
  service: Service;
  readBytes: (file: File) => Promise<ArrayBuffer>;
}

function quickKeyOf(file: File): string {
  const carried = (file as File & { quickKey?: unknown }).quickKey;
  return typeof carried === 'string' ? carried : `${file.name}|${file.size}|${file.lastModified}`;
}

export class ThumbnailRequestQueue {
  private queue: QueuedRequest[] = [];
  private inFlight = new Map<string, Promise<string | null>>();
  private startSoon = false;

  constructor(
    private readonly deps: RequestQueueDeps = { service: pageThumbnailService, readBytes: readFileBytes },
  ) {}

  requestThumbnail(pageId: string, file: File, pageNumber: number): Promise<string | null> {
    const cached = this.deps.service.getThumbnailFromCache(pageId);
    if (cached) return Promise.resolve(cached);
    const pending = this.inFlight.get(pageId);
    if (pending) return pending;
    const request = new Promise<string | null>((resolve, reject) => {
      this.queue.push({ pageId, file, pageNumber, resolve, reject });
    });
    this.inFlight.set(pageId, request);
    const forget = () => {
      if (this.inFlight.get(pageId) === request) this.inFlight.delete(pageId);
    };
    request.then(forget, forget);
    this.schedule();
    return request;
  }

  /** Stops everything: the queue, the requests in flight and both caches. */
  destroyThumbnails(): void {
    this.queue = [];
    this.inFlight.clear();
    this.deps.service.clearCache();
    this.deps.service.clearPDFCache();
  }

  /**
   * The asks made in one turn are drawn together (the page editor asks for all the tiles
   * that came near the view at once, and holds back the rest itself), in sorted batches.
   * A batch does not wait for the one before it to be done: it shares that batch's open
   * document, and the renderer has its pages to draw next instead of waiting for the
   * window, busy with the tiles, to take the last pictures in and ask again.
   */
  private schedule(): void {
    if (this.startSoon) return;
    this.startSoon = true;
    queueMicrotask(() => {
      this.startSoon = false;
      this.queue.sort((a, b) => a.pageNumber - b.pageNumber);
      while (this.queue.length > 0) void this.runBatch(this.queue.splice(0, BATCH_SIZE));
    });
  }

  private async runBatch(batch: QueuedRequest[]): Promise<void> {
    const byFile = new Map<File, QueuedRequest[]>();
    for (const request of batch) {
      const cached = this.deps.service.getThumbnailFromCache(request.pageId);
      if (cached) {
        request.resolve(cached);
        continue;
      }
      byFile.set(request.file, [...(byFile.get(request.file) ?? []), request]);
    }
    for (const [file, requests] of byFile) {
      try {
        const bytes = await this.deps.readBytes(file);
        const settled = new Set<QueuedRequest>();
        // Each picture goes to its tile as soon as its group is drawn, not at the batch's end.
        const deliver = (result: PageThumbnailResult) => {
          for (const request of requests) {
            if (settled.has(request) || request.pageNumber !== result.pageNumber) continue;
            settled.add(request);
            this.deps.service.addThumbnailToCache(request.pageId, result.thumbnail);
            request.resolve(result.thumbnail);
          }
        };
        const results = await this.deps.service.generateThumbnails(
          quickKeyOf(file),
          bytes,
          requests.map((request) => request.pageNumber),
          { scale: 1, quality: 0.8 },
          (progress) => progress.thumbnails.forEach(deliver),
        );
        for (const request of requests) {
          if (settled.has(request)) continue;
          const result = results.find((candidate) => candidate.pageNumber === request.pageNumber);
          if (result?.success && result.thumbnail) {
            this.deps.service.addThumbnailToCache(request.pageId, result.thumbnail);
            request.resolve(result.thumbnail);
          } else {
            console.warn(`No result for page ${request.pageNumber}`);
            request.resolve(null);
          }
        }
      } catch (error) {
        console.error(`Batch thumbnail generation failed for ${requests.length} pages:`, error);
        for (const request of requests) request.reject(error);
      }
    }
  }
}

/** The page editor's one queue. */
export const thumbnailRequestQueue = new ThumbnailRequestQueue();

export function requestThumbnail(pageId: string, file: File, pageNumber: number): Promise<string | null> {
  return thumbnailRequestQueue.requestThumbnail(pageId, file, pageNumber);
}

export function destroyThumbnails(): void {
  thumbnailRequestQueue.destroyThumbnails();
}
