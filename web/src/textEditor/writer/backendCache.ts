const FAILURE_EXPIRY_MS = 30_000;

type Entry = { code: number } | { none: true; expires: number | null };

/** Codes the server gave for (font, character); "none" from a failed request expires after 30 s. */
export class BackendCodeCache {
  private readonly entries = new Map<string, Entry>();
  private readonly inFlight = new Set<string>();

  constructor(private readonly now: () => number = () => Date.now()) {}

  private static key(font: number, character: string): string {
    return `${font}\u0000${character}`;
  }

  /** The code, "none", or undefined for a miss (no entry, or an expired "none"). */
  lookup(font: number, character: string): number | 'none' | undefined {
    const entry = this.entries.get(BackendCodeCache.key(font, character));
    if (!entry) return undefined;
    if ('code' in entry) return entry.code;
    if (entry.expires !== null && entry.expires <= this.now()) return undefined;
    return 'none';
  }

  setCode(font: number, character: string, code: number): void {
    this.entries.set(BackendCodeCache.key(font, character), { code });
  }

  /** The server said the font cannot encode it: never asked again. */
  setMissing(font: number, character: string): void {
    this.entries.set(BackendCodeCache.key(font, character), { none: true, expires: null });
  }

  /** Asking failed: ask again after a while. */
  setFailed(font: number, character: string): void {
    this.entries.set(BackendCodeCache.key(font, character), {
      none: true,
      expires: this.now() + FAILURE_EXPIRY_MS,
    });
  }

  /** Marks a request as running; false when the same one already runs. */
  begin(requestKey: string): boolean {
    if (this.inFlight.has(requestKey)) return false;
    this.inFlight.add(requestKey);
    return true;
  }

  end(requestKey: string): void {
    this.inFlight.delete(requestKey);
  }

  clear(): void {
    this.entries.clear();
    this.inFlight.clear();
  }
}
