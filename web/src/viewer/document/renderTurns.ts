// Page pictures are drawn one at a time, in the order asked (the page views ask top
// down), as PDF.js's own viewer does: drawn together they share one worker and one main
// thread, and the first page the reader waits for comes last.

export class RenderTurns {
  private drawing = false;
  private waiting: Array<() => void> = [];
  private idleWaiters: Array<() => void> = [];

  /**
   * Settles once no picture is being drawn or waiting for its turn, so background work
   * (reading page sizes) never stands in the worker's queue ahead of a page in view.
   */
  whenIdle(): Promise<void> {
    if (!this.drawing && this.waiting.length === 0) return Promise.resolve();
    return new Promise((resolve) => this.idleWaiters.push(resolve));
  }

  private settleIdle(): void {
    if (this.drawing || this.waiting.length > 0) return;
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
        let ended = false;
        resolve(() => {
          if (ended) return;
          ended = true;
          this.drawing = false;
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
