// The page editor's thumbnails: asked for only while a tile is near the view, at
// most a dozen at once, those in the view first, and announced to the tiles as they come.
import { BATCH_SIZE } from '../../files/thumbnails/thumbnailRequestQueue';
import { reportThumbnailsInFlight } from './thumbnailProbe';

export const MAX_THUMBNAILS_IN_FLIGHT = 12;
/**
 * The queue draws in batches: from a standstill one batch is asked for, and the rest of
 * the limit as soon as the first pictures arrive, to be drawn right after that batch.
 */
export const FIRST_ASKS = BATCH_SIZE;
/** How long the margin's pictures wait after the last one for the view. */
export const MARGIN_WAIT_MS = 60;

export type LoadThumbnail = () => Promise<string | null>;

export class ThumbnailLoader {
  private readonly ready = new Map<string, string>();
  private readonly waiting = new Map<string, { load: LoadThumbnail; inView: boolean }>();
  private readonly running = new Set<string>();
  /** Of those running, how many were asked for tiles in the view. */
  private runningInView = 0;
  private readonly failed = new Set<string>();
  private readonly listeners = new Set<() => void>();
  private notifySoon = false;
  /** When the last picture for a tile in the view arrived, and the wait for the margin's. */
  private lastInViewDone = -Infinity;
  private marginTimer: ReturnType<typeof setTimeout> | null = null;
  private pumpSoon = false;
  private closed = false;

  constructor(
    private readonly maxInFlight = MAX_THUMBNAILS_IN_FLIGHT,
    private readonly marginMs = MARGIN_WAIT_MS,
    private readonly firstAsks = FIRST_ASKS,
  ) {}

  /** A tile came near the view; `inView` says whether it is in the view (left out: as before). */
  want(key: string, load: LoadThumbnail, inView?: boolean): void {
    if (this.closed || this.ready.has(key) || this.running.has(key) || this.failed.has(key)) return;
    this.waiting.set(key, { load, inView: inView ?? this.waiting.get(key)?.inView ?? false });
    // Tiles come into view many at a time, those above the view first: the choice of
    // what to start waits until all of them have asked.
    if (this.pumpSoon) return;
    this.pumpSoon = true;
    queueMicrotask(() => {
      this.pumpSoon = false;
      this.pump();
    });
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

  /** Nothing loading and nothing waiting to: every tile near the view has its picture (or failed). */
  idle(): boolean {
    return this.running.size === 0 && this.waiting.size === 0;
  }

  subscribe(listener: () => void): () => void {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  }

  close(): void {
    this.closed = true;
    this.waiting.clear();
    if (this.marginTimer) clearTimeout(this.marginTimer);
    this.marginTimer = null;
    this.listeners.clear();
  }

  /**
   * Pictures for tiles in the view go first; those for tiles only near it wait until
   * none for the view is left to draw, and a moment more, so the last ones are on the
   * screen first: a margin picture arriving with them would take the window's thread
   * while they are shown.
   */
  private next(): [string, LoadThumbnail, boolean] | null {
    for (const [key, { load, inView }] of this.waiting) if (inView) return [key, load, true];
    if (this.runningInView > 0 || this.waiting.size === 0) return null;
    const wait = this.lastInViewDone + this.marginMs - Date.now();
    if (wait > 0) {
      this.marginTimer ??= setTimeout(() => {
        this.marginTimer = null;
        this.pump();
      }, wait);
      return null;
    }
    const first = this.waiting.entries().next().value;
    return first ? [first[0], first[1].load, false] : null;
  }

  private pump(): void {
    const limit = this.running.size === 0 ? Math.min(this.firstAsks, this.maxInFlight) : this.maxInFlight;
    while (!this.closed && this.running.size < limit) {
      const next = this.next();
      if (!next) return;
      const [key, load, inView] = next;
      this.waiting.delete(key);
      this.running.add(key);
      if (inView) this.runningInView += 1;
      reportThumbnailsInFlight(this.running.size, key);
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
          reportThumbnailsInFlight(this.running.size);
          if (inView) {
            this.runningInView -= 1;
            this.lastInViewDone = Date.now();
          }
          this.scheduleNotify();
          this.pump();
        });
    }
  }

  /**
   * Pictures are announced as they arrive, once for those settled in the same turn (a
   * group drawn together): the tiles take them up in the frame they came in, not at the
   * end of a fixed interval.
   */
  private scheduleNotify(): void {
    if (this.closed || this.notifySoon) return;
    this.notifySoon = true;
    queueMicrotask(() => {
      this.notifySoon = false;
      if (this.closed) return;
      for (const listener of [...this.listeners]) listener();
    });
  }
}

/** The queue key of a source page: file id, content key and page number. */
export function thumbnailKey(fileId: string, contentKey: string, pageNumber: number): string {
  return `${fileId}@${contentKey}#${pageNumber}`;
}
