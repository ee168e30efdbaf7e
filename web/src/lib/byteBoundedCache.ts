// A map that keeps what was used last within a budget of bytes, for results that are
// cheap to make again but add up when every one is kept (a long document's pages).

interface Entry<V> {
  value: V;
  bytes: number;
}

export class ByteBoundedCache<K, V> {
  private readonly entries = new Map<K, Entry<V>>();
  private total = 0;

  /** `limit`: the bytes kept; the entry used last stays whatever its size. */
  constructor(private readonly limit: number) {}

  /** The value, now the most recently used. */
  get(key: K): V | undefined {
    const entry = this.entries.get(key);
    if (!entry) return undefined;
    this.entries.delete(key);
    this.entries.set(key, entry);
    return entry.value;
  }

  /** Whether the key is kept; it is not counted as a use. */
  has(key: K): boolean {
    return this.entries.has(key);
  }

  /** Keeps a value of `bytes` (0 while its size is not known yet, see `resize`). */
  set(key: K, value: V, bytes = 0): void {
    this.delete(key);
    this.entries.set(key, { value, bytes });
    this.total += bytes;
    this.evict();
  }

  /** Gives a kept value its size once known; a value replaced or evicted meanwhile is left alone. */
  resize(key: K, value: V, bytes: number): void {
    const entry = this.entries.get(key);
    if (!entry || entry.value !== value) return;
    this.total += bytes - entry.bytes;
    entry.bytes = bytes;
    this.evict();
  }

  /** Forgets a key, but only while it still holds `value` when one is given. */
  delete(key: K, value?: V): void {
    const entry = this.entries.get(key);
    if (!entry || (value !== undefined && entry.value !== value)) return;
    this.entries.delete(key);
    this.total -= entry.bytes;
  }

  clear(): void {
    this.entries.clear();
    this.total = 0;
  }

  /** Bytes kept, as their sizes were given. */
  get bytes(): number {
    return this.total;
  }

  private evict(): void {
    for (const [key, entry] of this.entries) {
      if (this.total <= this.limit || this.entries.size <= 1) return;
      this.entries.delete(key);
      this.total -= entry.bytes;
    }
  }
}
