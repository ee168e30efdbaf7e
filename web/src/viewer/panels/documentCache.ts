// What a sidebar fetched per document, so switching back to a file shows its list at once.

export type CacheStatus = 'idle' | 'loading' | 'success' | 'error';

export interface CacheEntry<T> {
  status: CacheStatus;
  items: T[] | null;
  error: string | null;
  fetchedAt: number;
}

type Listener = () => void;

export class DocumentCache<T> {
  private entries = new Map<string, CacheEntry<T>>();
  private listeners = new Set<Listener>();

  get(key: string): CacheEntry<T> | undefined {
    return this.entries.get(key);
  }

  /** Entering "loading" keeps the earlier list, so the sidebar does not blank while it refreshes. */
  set(key: string, patch: Partial<CacheEntry<T>>): void {
    const previous = this.entries.get(key) ?? { status: 'idle', items: null, error: null, fetchedAt: 0 };
    this.entries.set(key, { ...previous, ...patch });
    this.listeners.forEach((listener) => listener());
  }

  drop(key: string): void {
    if (this.entries.delete(key)) this.listeners.forEach((listener) => listener());
  }

  /** Forgets every document that is neither shown nor preloaded. */
  prune(keep: readonly string[]): void {
    for (const key of [...this.entries.keys()]) if (!keep.includes(key)) this.entries.delete(key);
  }

  /**
   * The entry once its fetch has answered (success or error), or undefined once it is gone:
   * what acts on a list waits for it rather than taking a list not yet read for an empty one.
   */
  settled(key: string): Promise<CacheEntry<T> | undefined> {
    return new Promise((resolve) => {
      const check = () => {
        const entry = this.entries.get(key);
        if (entry && entry.status !== 'success' && entry.status !== 'error') return;
        stop();
        resolve(entry);
      };
      const stop = this.subscribe(check);
      check();
    });
  }

  subscribe(listener: Listener): () => void {
    this.listeners.add(listener);
    return () => void this.listeners.delete(listener);
  }
}
