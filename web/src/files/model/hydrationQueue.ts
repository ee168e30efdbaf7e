export type HydrationTask = () => Promise<void>;

/** Runs background metadata work, first in first out, a bounded number at a time. */
export class HydrationQueue {
  private readonly waiting: HydrationTask[] = [];
  private running = 0;
  private idleWaiters: Array<() => void> = [];

  constructor(private readonly limit = 2) {}

  enqueue(tasks: HydrationTask[]): void {
    this.waiting.push(...tasks);
    this.pump();
  }

  /** Settles once nothing runs or waits. */
  idle(): Promise<void> {
    if (this.running === 0 && this.waiting.length === 0) return Promise.resolve();
    return new Promise((resolve) => this.idleWaiters.push(resolve));
  }

  clear(): void {
    this.waiting.length = 0;
  }

  private pump(): void {
    while (this.running < this.limit && this.waiting.length > 0) {
      const task = this.waiting.shift()!;
      this.running += 1;
      void task()
        .catch((error: unknown) => console.error('[Hydration] Task failed with error:', error))
        .finally(() => {
          this.running -= 1;
          this.pump();
          if (this.running === 0 && this.waiting.length === 0) {
            for (const resolve of this.idleWaiters.splice(0)) resolve();
          }
        });
    }
  }
}
