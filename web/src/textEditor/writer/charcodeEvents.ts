import type { CharcodeStrategy } from './strategy';

export type CharcodeOutcome =
  'charcodes-ok' | 'charcodes-call-failed' | 'partial-coverage-fallback' | 'no-font' | 'no-strategy';

/** One decision of the char-code machinery, kept for diagnostics. */
export interface CharcodeEvent {
  timestamp: number;
  strategy: CharcodeStrategy;
  text: string;
  font: number;
  codes: number[];
  missing: string[];
  note: string;
  outcome: CharcodeOutcome;
}

const KEPT = 50;

/** The last 50 decisions, readable and observable. */
export class CharcodeEventLog {
  private events: CharcodeEvent[] = [];
  private readonly listeners = new Set<(event: CharcodeEvent) => void>();

  record(event: Omit<CharcodeEvent, 'timestamp'>): void {
    const full = { ...event, timestamp: Date.now() };
    this.events.push(full);
    if (this.events.length > KEPT) this.events = this.events.slice(-KEPT);
    for (const listener of this.listeners) {
      try {
        listener(full);
      } catch {
        // A diagnostics listener must never break typing.
      }
    }
  }

  list(): readonly CharcodeEvent[] {
    return this.events;
  }

  subscribe(listener: (event: CharcodeEvent) => void): () => void {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  }
}
