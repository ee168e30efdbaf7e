// Runs one search over every page. A new query aborts the running one without a word,
// so the results shown always belong to the newest query.
import { findInPage, type SearchHit, type TextRun } from './searchMatch';

export interface SearchSource {
  pageCount: number;
  text(pageIndex: number): Promise<readonly TextRun[]>;
}

export interface SearchProgress {
  query: string;
  hits: SearchHit[];
  done: boolean;
}

/** How many pages are searched between two progress reports. */
const REPORT_EVERY = 16;

export class SearchSessions {
  private running: AbortController | null = null;

  /** Searches all pages, reporting progress; resolves with the hits, or null when overtaken. */
  async search(
    source: SearchSource,
    query: string,
    onProgress: (progress: SearchProgress) => void,
  ): Promise<SearchHit[] | null> {
    this.running?.abort();
    const controller = new AbortController();
    this.running = controller;
    const hits: SearchHit[] = [];
    try {
      for (let pageIndex = 0; pageIndex < source.pageCount; pageIndex++) {
        const runs = await source.text(pageIndex).catch((error: unknown) => {
          if (!controller.signal.aborted) console.error('Search failed:', error);
          return [] as TextRun[];
        });
        if (controller.signal.aborted) return null;
        hits.push(...findInPage(runs, query, pageIndex));
        if ((pageIndex + 1) % REPORT_EVERY === 0) onProgress({ query, hits: [...hits], done: false });
      }
      onProgress({ query, hits, done: true });
      return hits;
    } finally {
      if (this.running === controller) this.running = null;
    }
  }

  cancel(): void {
    this.running?.abort();
    this.running = null;
  }

  get isRunning(): boolean {
    return this.running !== null;
  }
}
