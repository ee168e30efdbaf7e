/**
 * The store's writes that have not landed yet. The page's window must not go away
 * while one is under way: the database drops a write whose page ended before it
 * committed, and the file would be gone after a restart.
 */
export class PendingWrites {
  private count = 0;
  private waiters: Array<() => void> = [];

  get size(): number {
    return this.count;
  }

  /** Counts the write until it settles; answers the write itself. */
  track<T>(write: Promise<T>): Promise<T> {
    this.count += 1;
    const settle = () => {
      this.count -= 1;
      if (this.count > 0) return;
      for (const wake of this.waiters.splice(0)) wake();
    };
    write.then(settle, settle);
    return write;
  }

  /** Settles once no write is under way (at once when none is). */
  settled(): Promise<void> {
    if (this.count === 0) return Promise.resolve();
    return new Promise((resolve) => this.waiters.push(resolve));
  }
}

export const pendingWrites = new PendingWrites();
