// A document's page facts (size, rotation, boxes) as they arrive. A long document's open
// reads only its first pages' facts; the rest are read a batch at a time once asked for.
// Until its facts are read a page is laid out with page 1's, as PDF.js's viewer lays
// out pages it has not loaded, and nothing that asks the engine about it runs.
import type { PdfPageObject } from '@embedpdf/models';

import type { PageSize } from '../layout/pageLayout';

/**
 * Pages read in one call after the open: the call holds the engine's worker, so a picture
 * asked for meanwhile waits for one batch at most.
 */
export const PAGE_FACTS_BATCH = 100;

/** Reads the facts of pages `from` to `to` (not included); null for a page that cannot be read. */
export type ReadPageObjects = (from: number, to: number) => Promise<Array<PdfPageObject | null>>;

interface Waiter {
  pageIndex: number;
  resolve: (page: PdfPageObject) => void;
  reject: (error: unknown) => void;
}

function sizeOf(page: PdfPageObject): PageSize {
  return { width: page.size.width, height: page.size.height };
}

/** Page 1's facts standing in for a page not read yet. */
function standIn(first: PdfPageObject, index: number): PdfPageObject {
  return { ...first, index, objectNumber: 0 };
}

export class PageFacts {
  private known: number;
  private sizeList: readonly PageSize[];
  private reading = false;
  private closed = false;
  private waiters: Waiter[] = [];
  private readonly listeners = new Set<() => void>();

  /**
   * `pages` holds the facts the open read, the first pages' in order; it is filled in
   * place up to `pageCount`, stand-ins first, so the engine's document always lists
   * every page.
   */
  constructor(
    private readonly pages: PdfPageObject[],
    pageCount: number,
    private readonly readPages: ReadPageObjects,
  ) {
    this.known = Math.min(pages.length, pageCount);
    const first = pages[0];
    if (first) for (let index = pages.length; index < pageCount; index++) pages.push(standIn(first, index));
    this.sizeList = pages.map(sizeOf);
  }

  /** Displayed size of each page at scale 1; a new list whenever facts arrive. */
  get sizes(): readonly PageSize[] {
    return this.sizeList;
  }

  isKnown(pageIndex: number): boolean {
    return pageIndex < this.known;
  }

  /** Whether every page's facts are read. */
  get complete(): boolean {
    return this.known >= this.pages.length;
  }

  /** The page's facts, or page 1's standing in for a page not read yet. */
  page(pageIndex: number): PdfPageObject | undefined {
    return this.pages[pageIndex];
  }

  /** The page's facts once read; asking for a page not read yet starts the reading. */
  whenKnown(pageIndex: number): Promise<PdfPageObject> {
    const page = this.pages[pageIndex];
    if (!page)
      return Promise.reject(new RangeError(`No page ${pageIndex + 1} in a document of ${this.pages.length}`));
    if (this.isKnown(pageIndex)) return Promise.resolve(page);
    if (this.closed) return Promise.reject(new Error('The document is closed'));
    const waiting = new Promise<PdfPageObject>((resolve, reject) =>
      this.waiters.push({ pageIndex, resolve, reject }),
    );
    this.readRest();
    return waiting;
  }

  /** Reads the facts not read yet, a batch at a time, in page order; once at a time. */
  readRest(): void {
    if (this.reading || this.closed || this.complete) return;
    this.reading = true;
    void this.readBatches().finally(() => {
      this.reading = false;
    });
  }

  subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  /** Stops reading; pages still waiting fail. */
  close(): void {
    this.closed = true;
    this.fail(new Error('The document is closed'));
  }

  private async readBatches(): Promise<void> {
    try {
      while (!this.closed && !this.complete) {
        const from = this.known;
        const to = Math.min(this.pages.length, from + PAGE_FACTS_BATCH);
        const read = await this.readPages(from, to);
        if (this.closed) return;
        // A page the engine cannot read keeps its stand-in: its picture fails on its own.
        read.forEach((page, at) => {
          if (page && from + at < to) this.pages[from + at] = page;
        });
        this.known = to;
        this.sizeList = this.pages.map(sizeOf);
        this.waiters = this.waiters.filter((waiter) => {
          if (!this.isKnown(waiter.pageIndex)) return true;
          waiter.resolve(this.pages[waiter.pageIndex]!);
          return false;
        });
        for (const listener of [...this.listeners]) listener();
      }
    } catch (error) {
      // Asked again, the reading starts again from the first page not read.
      this.fail(error);
    }
  }

  private fail(error: unknown): void {
    const waiters = this.waiters;
    this.waiters = [];
    for (const waiter of waiters) waiter.reject(error);
  }
}
