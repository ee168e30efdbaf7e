// The thumbnails pane's pictures: which pages to draw, in what order, and which pictures to
// let go. A long document's pane lists thousands of pages; drawing them all kept a worker
// busy for minutes and every picture's pixels in the page, so only the pages near the
// pane's view are drawn, and pictures far from it go once more than a few are kept.

/** Pages drawn at once, and the current page's neighbours drawn first on either side. */
export const THUMBNAIL_WORKERS = 3;
export const NEAR_PAGES = 3;

/** Pictures kept beyond those near the view, so a short scroll back finds them drawn. */
export const SPARE_PICTURES = 40;

interface Options<P> {
  /** Draws a page, answering its picture. */
  draw: (pageIndex: number) => Promise<P>;
  /** Frees what a picture holds outside the script's heap (an object URL, say). */
  release?: (picture: P) => void;
  workers?: number;
  spare?: number;
}

export class ThumbnailPictures<P> {
  private readonly pictures = new Map<number, P | 'failed'>();
  private readonly listeners = new Map<number, Set<() => void>>();
  private readonly drawing = new Set<number>();
  private near = new Set<number>();
  /** The current page and its neighbours, drawn first, before the view is known. */
  private first: number[];
  private closed = false;
  private readonly workers: number;
  private readonly spare: number;

  constructor(
    pageCount: number,
    currentIndex: number,
    private readonly options: Options<P>,
  ) {
    this.workers = options.workers ?? THUMBNAIL_WORKERS;
    this.spare = options.spare ?? SPARE_PICTURES;
    this.first = [];
    for (let distance = 0; distance <= NEAR_PAGES; distance++) {
      for (const index of distance === 0
        ? [currentIndex]
        : [currentIndex - distance, currentIndex + distance])
        if (index >= 0 && index < pageCount) this.first.push(index);
    }
    this.pump();
  }

  picture(pageIndex: number): P | 'failed' | undefined {
    return this.pictures.get(pageIndex);
  }

  subscribe(pageIndex: number, listener: () => void): () => void {
    let set = this.listeners.get(pageIndex);
    if (!set) this.listeners.set(pageIndex, (set = new Set()));
    set.add(listener);
    return () => {
      set.delete(listener);
      if (set.size === 0) this.listeners.delete(pageIndex);
    };
  }

  /** The pages now near the pane's view. */
  setNear(pages: Iterable<number>): void {
    this.near = new Set(pages);
    this.pump();
    this.letGo();
  }

  /** Every picture let go; draws still on their way are dropped as they come. */
  close(): void {
    this.closed = true;
    for (const picture of this.pictures.values()) if (picture !== 'failed') this.options.release?.(picture);
    this.pictures.clear();
    this.listeners.clear();
  }

  /** Pages still to draw, nearest the view's middle first; the opening's pages before them. */
  private wanted(): number[] {
    const missing = (index: number) => !this.pictures.has(index) && !this.drawing.has(index);
    const near = [...this.near].filter(missing);
    const middle = near.length > 0 ? (Math.min(...near) + Math.max(...near)) / 2 : 0;
    near.sort((a, b) => Math.abs(a - middle) - Math.abs(b - middle) || a - b);
    return [...this.first.filter(missing), ...near];
  }

  private pump(): void {
    if (this.closed) return;
    const queue = this.wanted();
    while (this.drawing.size < this.workers && queue.length > 0) {
      const pageIndex = queue.shift()!;
      this.drawing.add(pageIndex);
      void this.drawOne(pageIndex);
    }
  }

  private async drawOne(pageIndex: number): Promise<void> {
    let picture: P | 'failed';
    try {
      picture = await this.options.draw(pageIndex);
    } catch {
      picture = 'failed';
    }
    this.drawing.delete(pageIndex);
    if (this.closed) {
      if (picture !== 'failed') this.options.release?.(picture);
      return;
    }
    this.first = this.first.filter((index) => index !== pageIndex);
    this.pictures.set(pageIndex, picture);
    this.tell(pageIndex);
    this.letGo();
    this.pump();
  }

  /**
   * Beyond the pictures near the view and a spare few, the ones farthest from it go. A
   * failed page keeps its mark (it holds no picture) so it is not asked again.
   */
  private letGo(): void {
    const drawn = [...this.pictures].filter(([, picture]) => picture !== 'failed').map(([index]) => index);
    const over = drawn.length - this.near.size - this.spare;
    if (over <= 0 || this.near.size === 0) return;
    const near = [...this.near];
    const low = Math.min(...near);
    const high = Math.max(...near);
    const distance = (index: number) => (index < low ? low - index : index > high ? index - high : 0);
    const far = drawn.filter((index) => !this.near.has(index)).sort((a, b) => distance(b) - distance(a));
    for (const index of far.slice(0, over)) {
      this.options.release?.(this.pictures.get(index) as P);
      this.pictures.delete(index);
      this.tell(index);
    }
  }

  private tell(pageIndex: number): void {
    for (const listener of this.listeners.get(pageIndex) ?? []) listener();
  }
}
