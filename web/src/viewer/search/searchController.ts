// The find controller behind the search box: the hits of the newest query, which one is
// active, and whether the search is still running. The box only shows this and asks.
import type { SearchHit } from './searchMatch';
import { SearchSessions, type SearchSource } from './searchSession';

export interface SearchState {
  hits: readonly SearchHit[];
  /** 1-based; 0 when none is active. */
  active: number;
  running: boolean;
}

const NO_SEARCH: SearchState = { hits: [], active: 0, running: false };

export class SearchController {
  private state: SearchState = NO_SEARCH;
  private readonly listeners = new Set<() => void>();
  private readonly sessions = new SearchSessions();

  /** `reveal` brings a hit into view each time another one becomes the active one. */
  constructor(private readonly reveal: (hit: SearchHit) => void) {}

  getState = (): SearchState => this.state;

  subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  get activeHit(): SearchHit | undefined {
    return this.state.hits[this.state.active - 1];
  }

  /** Searches every page; an empty query clears. A newer query overtakes this one silently. */
  async search(source: SearchSource, query: string): Promise<void> {
    if (query.trim() === '') {
      this.clear();
      return;
    }
    this.set({ ...this.state, running: true });
    const publish = (hits: SearchHit[], running: boolean) => {
      const { active } = this.state;
      this.set({ hits, running, active: active > 0 && active <= hits.length ? active : hits.length ? 1 : 0 });
    };
    const hits = await this.sessions.search(source, query, (progress) =>
      publish(progress.hits, !progress.done),
    );
    if (hits) publish(hits, false);
  }

  /** Makes the hit at a 0-based index the active one. */
  goTo(index: number): void {
    if (this.state.hits.length) this.set({ ...this.state, active: index + 1 });
  }

  /** The next hit, the first after the last. */
  next(): void {
    const { hits, active } = this.state;
    if (hits.length) this.goTo(active % hits.length);
  }

  /** The previous hit, the last before the first. */
  previous(): void {
    const { hits, active } = this.state;
    if (hits.length) this.goTo((active - 2 + hits.length) % hits.length);
  }

  clear(): void {
    this.sessions.cancel();
    this.set(NO_SEARCH);
  }

  private set(next: SearchState): void {
    const before = this.activeHit;
    this.state = next;
    const after = this.activeHit;
    for (const listener of [...this.listeners]) listener();
    if (after && after !== before) this.reveal(after);
  }
}
