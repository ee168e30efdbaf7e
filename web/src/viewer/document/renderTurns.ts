// Page pictures are drawn one at a time, as PDF.js's own viewer does: drawn together they
// share one worker and one main thread, and the first page the reader waits for comes
// last. The next turn goes to the lowest rank (the pages in view before those around
// them), then to the earliest asked. Page boxes ask top down as they mount, so after a
// jump the row above the view asked first and was drawn before the pages the reader
// waits for; a turn falling free is therefore given out only once every box mounted in
// the same pass has asked.

/** A wait for a turn: its rank is read each time a turn is given out, so it may change while it waits. */
interface Waiting {
  start: () => void;
  rank: () => number;
}

export class RenderTurns {
  private drawing = false;
  /** A free turn is about to be given out, once this pass's asks are in line. */
  private choosing = false;
  private waiting: Waiting[] = [];
  private idleWaiters: Array<() => void> = [];
  private coming = 0;
  /** When a picture last started, ended or was announced (performance.now()). */
  private lastActive = -Infinity;

  constructor(private readonly now: () => number = () => performance.now()) {}

  private get isIdle(): boolean {
    return !this.drawing && !this.choosing && this.waiting.length === 0 && this.coming === 0;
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

  /** Gives the free turn to the lowest rank waiting, the earliest asked among equals. */
  private giveNext(): void {
    let best = -1;
    let bestRank = Infinity;
    this.waiting.forEach((entry, at) => {
      const rank = entry.rank();
      if (rank < bestRank) [best, bestRank] = [at, rank];
    });
    if (best >= 0) this.waiting.splice(best, 1)[0]!.start();
  }

  /**
   * Waits for a turn and answers the call that ends it; an aborted wait leaves the line.
   * `rank` places the wait in line (lower goes first, read when a turn is given out).
   */
  take(signal: AbortSignal, rank: () => number = () => 0): Promise<() => void> {
    return new Promise((resolve, reject) => {
      const entry: Waiting = {
        rank,
        start: () => {
          signal.removeEventListener('abort', leave);
          this.drawing = true;
          this.lastActive = this.now();
          let ended = false;
          resolve(() => {
            if (ended) return;
            ended = true;
            this.drawing = false;
            this.lastActive = this.now();
            this.giveNext();
            this.settleIdle();
          });
        },
      };
      const leave = () => {
        const at = this.waiting.indexOf(entry);
        if (at >= 0) this.waiting.splice(at, 1);
        reject(new Error('CANCELLED'));
        this.settleIdle();
      };
      if (signal.aborted) return leave();
      signal.addEventListener('abort', leave, { once: true });
      this.waiting.push(entry);
      if (this.drawing || this.choosing) return;
      // The boxes of one pass ask one after another in the same task: the turn goes out
      // once all of them are in line.
      this.choosing = true;
      queueMicrotask(() => {
        this.choosing = false;
        if (!this.drawing) this.giveNext();
        this.settleIdle();
      });
    });
  }
}
