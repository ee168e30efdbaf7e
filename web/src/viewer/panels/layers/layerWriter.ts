// Debounces layer switches into file writes: 300 ms after the last switch the newest
// visibility is written, one write at a time; a switch made during a write is written
// after it rather than lost or raced.

export interface LayerWriterOptions<V> {
  write(visibility: V): Promise<void>;
  onFailure(error: unknown): void;
  delayMs?: number;
}

export class LayerWriter<V> {
  private timer: ReturnType<typeof setTimeout> | null = null;
  private waiting: V | null = null;
  private running: Promise<void> | null = null;
  private disposed = false;

  constructor(private readonly options: LayerWriterOptions<V>) {}

  schedule(visibility: V): void {
    if (this.disposed) return;
    this.waiting = visibility;
    if (this.timer) clearTimeout(this.timer);
    this.timer = setTimeout(() => {
      this.timer = null;
      void this.flush();
    }, this.options.delayMs ?? 300);
  }

  get busy(): boolean {
    return this.running !== null || this.timer !== null;
  }

  private async flush(): Promise<void> {
    if (this.running) return;
    while (this.waiting !== null && !this.disposed) {
      const visibility = this.waiting;
      this.waiting = null;
      this.running = this.options.write(visibility).catch((error: unknown) => {
        // A failed write resets the sidebar to the file; later switches start from there.
        this.waiting = null;
        this.options.onFailure(error);
      });
      await this.running;
      this.running = null;
      // A switch that arrived during the write waits for its own timer, unless it already fired.
      if (this.timer) return;
    }
  }

  dispose(): void {
    this.disposed = true;
    if (this.timer) clearTimeout(this.timer);
    this.timer = null;
    this.waiting = null;
  }
}
