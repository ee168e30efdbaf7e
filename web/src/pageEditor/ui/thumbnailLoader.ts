// The page editor's thumbnails: asked for only while a tile is near the view, at
// most a dozen at once, and announced to the tiles in batches.
export const MAX_THUMBNAILS_IN_FLIGHT = 12;
export const NOTIFY_BATCH_MS = 60;

export type LoadThumbnail = () => Promise<string | null>;

export class ThumbnailLoader {
  private readonly ready = new Map<string, string>();
  private readonly waiting = new Map<string, LoadThumbnail>();
  private readonly running = new Set<string>();
  private readonly failed = new Set<string>();
  private readonly listeners = new Set<() => void>();
  private notifyTimer: ReturnType<typeof setTimeout> | null = null;
  private closed = false;

  constructor(
    private readonly maxInFlight = MAX_THUMBNAILS_IN_FLIGHT,
    private readonly batchMs = NOTIFY_BATCH_MS,
  ) {}

  /** A tile came near the view. */
  want(key: string, load: LoadThumbnail): void {
    if (this.closed || this.ready.has(key) || this.running.has(key) || this.failed.has(key)) return;
    this.waiting.set(key, load);
    this.pump();
  }

  /** A tile left the view before its thumbnail started. */
  unwant(key: string): void {
    this.waiting.delete(key);
  }

  get(key: string): string | undefined {
    return this.ready.get(key);
  }

  inFlight(): number {
    return this.running.size;
  }

  subscribe(listener: () => void): () => void {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  }

  close(): void {
    this.closed = true;
    this.waiting.clear();
    if (this.notifyTimer) clearTimeout(this.notifyTimer);
    this.notifyTimer = null;
    this.listeners.clear();
  }

  private pump(): void {
    while (!this.closed && this.running.size < this.maxInFlight && this.waiting.size > 0) {
      const [key, load] = this.waiting.entries().next().value as [string, LoadThumbnail];
      this.waiting.delete(key);
      this.running.add(key);
      load()
        .then(
          (thumbnail) => {
            if (thumbnail) this.ready.set(key, thumbnail);
            else this.failed.add(key);
          },
          (error: unknown) => {
            this.failed.add(key);
            console.warn('[PageTracks] thumbnail failed', key, error);
          },
        )
        .finally(() => {
          this.running.delete(key);
          this.scheduleNotify();
          this.pump();
        });
    }
  }

  private scheduleNotify(): void {
    if (this.closed || this.notifyTimer) return;
    this.notifyTimer = setTimeout(() => {
      this.notifyTimer = null;
      for (const listener of [...this.listeners]) listener();
    }, this.batchMs);
  }
}

/** The queue key of a source page: file id, content key and page number. */
export function thumbnailKey(fileId: string, contentKey: string, pageNumber: number): string {
  return `${fileId}@${contentKey}#${pageNumber}`;
}
