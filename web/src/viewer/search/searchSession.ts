// Runs one search over every page. A new query aborts the running one without a word,
// so the results shown always belong to the newest query.
import { findInPage, type SearchHit, type TextRun } from './searchMatch';

export interface SearchSource {
  pageCount: number;
  text(pageIndex: number): Promise<readonly TextRun[]>;
  /** Starts reading these pages' text at once, each to be asked for by `text` in turn. */
  readAhead?(pageIndices: readonly number[]): void;
}

export interface SearchProgress {
  query: string;
  hits: SearchHit[];
  done: boolean;
}

/** How many pages are searched between two progress reports. */
const REPORT_EVERY = 16;
/**
 * Pages whose text is read in one call to the engine. The next batch is asked for as one
 * starts, so the engine reads it while this thread finds the hits; a batch's reading holds
 * the engine's worker (and a picture asked for meanwhile) for several pages' time.
 */
export const READ_BATCH = 8;
/** How long the search holds the thread before letting input and pictures in. */
const SLICE_MS = 30;

const pagesFrom = (start: number, count: number, end: number) =>
  Array.from({ length: Math.max(0, Math.min(count, end - start)) }, (_, at) => start + at);

/** Lets the events waiting run (a page read ahead is answered without one). */
const nextTask = () => new Promise<void>((resolve) => setTimeout(resolve, 0));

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
    const { pageCount } = source;
    let sliceStart = performance.now();
    try {
      for (let pageIndex = 0; pageIndex < pageCount; pageIndex++) {
        if (pageIndex % READ_BATCH === 0) {
          source.readAhead?.(pagesFrom(pageIndex, READ_BATCH, pageCount));
          source.readAhead?.(pagesFrom(pageIndex + READ_BATCH, READ_BATCH, pageCount));
        }
        if (performance.now() - sliceStart >= SLICE_MS) {
          await nextTask();
          if (controller.signal.aborted) return null;
          sliceStart = performance.now();
        }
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
