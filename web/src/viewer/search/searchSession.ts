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
/**
 * Pages whose text is asked for ahead of the page being matched. Read one at a time, the
 * engine's worker sat idle while each answer waited for the window's turn; on a busy
 * machine a long file took several times as long to search as its pages take to read.
 */
const READ_AHEAD = 4;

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
      const read = (pageIndex: number): Promise<readonly TextRun[]> =>
        source.text(pageIndex).catch((error: unknown) => {
          if (!controller.signal.aborted) console.error('Search failed:', error);
          return [] as TextRun[];
        });
      const reads = new Map<number, Promise<readonly TextRun[]>>();
      for (let pageIndex = 0; pageIndex < Math.min(READ_AHEAD, source.pageCount); pageIndex++)
        reads.set(pageIndex, read(pageIndex));
      for (let pageIndex = 0; pageIndex < source.pageCount; pageIndex++) {
        const runs = await reads.get(pageIndex)!;
        reads.delete(pageIndex);
        if (controller.signal.aborted) return null;
        const ahead = pageIndex + READ_AHEAD;
        if (ahead < source.pageCount) reads.set(ahead, read(ahead));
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
