// Page pictures are drawn one at a time, in the order asked (the page views ask top
// down), as PDF.js's own viewer does: drawn together they share one worker and one main
// thread, and the first page the reader waits for comes last.

export class RenderTurns {
  private drawing = false;
  private waiting: Array<() => void> = [];
  private idleWaiters: Array<() => void> = [];
  private coming = 0;
  /** When a picture last started, ended or was announced (performance.now()). */
  private lastActive = -Infinity;

  constructor(private readonly now: () => number = () => performance.now()) {}

  private get isIdle(): boolean {
    return !this.drawing && this.waiting.length === 0 && this.coming === 0;
  }

  /**
   * Settles once no picture is being drawn, waiting for its turn or on its way to the
   * line, so background work (reading page sizes, text layers) never stands in the
   * worker's queue ahead of a page in view.
   */
  whenIdle(): Promise<void> {
    if (this.isIdle) return Promise.resolve();
    return new Promise((resolve) => this.idleWaiters.push(resolve));
  }

  /**
   * Settles once no picture has been on its way, waiting or drawn for `quietMs`: a
   * reader who keeps scrolling brings a new page every few frames, and work slipped into
   * each short gap would still stand in the worker's queue ahead of the next one.
   */
  async whenQuiet(quietMs: number): Promise<void> {
    for (;;) {
      await this.whenIdle();
      const left = this.lastActive + quietMs - this.now();
      if (left <= 0 && this.isIdle) return;
      await new Promise((resolve) => setTimeout(resolve, Math.max(0, left)));
    }
  }

  /**
   * Announces a picture whose page is still being fetched (it asks for its turn once the
   * page is at hand): until the answered call, background work keeps out of the worker's
   * queue, where it would stand ahead of that fetch. Calling it twice counts once.
   */
  announce(): () => void {
    this.coming += 1;
    this.lastActive = this.now();
    let done = false;
    return () => {
      if (done) return;
      done = true;
      this.coming -= 1;
      this.lastActive = this.now();
      this.settleIdle();
    };
  }

  private settleIdle(): void {
    if (!this.isIdle) return;
    const waiters = this.idleWaiters;
    this.idleWaiters = [];
    waiters.forEach((resolve) => resolve());
  }

  /** Waits for a turn and answers the call that ends it; an aborted wait leaves the line. */
  take(signal: AbortSignal): Promise<() => void> {
    return new Promise((resolve, reject) => {
      const start = () => {
        signal.removeEventListener('abort', leave);
        this.drawing = true;
        this.lastActive = this.now();
        let ended = false;
        resolve(() => {
          if (ended) return;
          ended = true;
          this.drawing = false;
          this.lastActive = this.now();
          this.waiting.shift()?.();
          this.settleIdle();
        });
      };
      const leave = () => {
        const at = this.waiting.indexOf(start);
        if (at >= 0) this.waiting.splice(at, 1);
        reject(new Error('CANCELLED'));
      };
      if (signal.aborted) return leave();
      signal.addEventListener('abort', leave, { once: true });
      if (this.drawing) this.waiting.push(start);
      else start();
    });
  }
}
