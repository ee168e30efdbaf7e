// One open document of the viewer: its pages, their sizes and their text, each fetched
// once and shared by the page views, the thumbnails and the search.
import type { PDFDocumentProxy, PDFPageProxy } from 'pdfjs-dist/types/src/display/api';

import { pdfDocumentManager } from '../../engines';
import type { PageSize } from '../layout/pageLayout';
import { RenderTurns } from './renderTurns';
import type { TextRun } from '../search/searchMatch';

export interface TextItemBox extends TextRun {
  /** PDF user-space transform of the run: [a, b, c, d, e, f]. */
  transform: number[];
  width: number;
  height: number;
  /** A right-to-left run keeps its characters in reading order. */
  dir?: 'ltr' | 'rtl';
}

const SIZE_BATCH = 16;
/** Size reads wait until pictures have rested this long (see `RenderTurns.whenQuiet`). */
const SIZE_READ_QUIET_MS = 250;
/** Text layers wait until pictures have rested this long (see `textLayerTurn`). */
const TEXT_LAYER_QUIET_MS = 120;
/** Background reads wait for the first drawn page at most this long (a page that never draws must not stall them). */
export const FIRST_DRAW_WAIT_MS = 10_000;

export class ViewerDocument {
  readonly pageCount: number;
  /** Displayed size of each page at scale 1 (its own rotation applied); guessed from page 1 until read. */
  sizes: PageSize[];
  private pages = new Map<number, Promise<PDFPageProxy>>();
  private texts = new Map<number, Promise<TextItemBox[]>>();
  private destroyed = false;
  private hidden = new Set<string>();
  private hiddenBy = new Map<string, Set<string>>();
  private hiddenListeners = new Set<() => void>();
  /** Changes whenever the set of annotations kept off the page pictures does. */
  hiddenVersion = 0;
  private markFirstDrawn: () => void = () => undefined;
  private turns = new RenderTurns();
  private textTurns = new RenderTurns();
  /** Settles once any page's picture is complete. */
  readonly firstDrawn = new Promise<void>((resolve) => {
    this.markFirstDrawn = resolve;
  });

  private constructor(
    readonly proxy: PDFDocumentProxy,
    first: PageSize,
    readonly key: string,
  ) {
    this.pageCount = proxy.numPages;
    this.sizes = Array.from({ length: this.pageCount }, () => first);
  }

  static async open(bytes: ArrayBuffer, key: string, signal?: AbortSignal): Promise<ViewerDocument> {
    const proxy = await pdfDocumentManager.createDocument(bytes, { signal, disableAutoFetch: true });
    performance.mark('vq-viewer:document');
    try {
      const page = await proxy.getPage(1);
      performance.mark('vq-viewer:page1');
      const viewport = page.getViewport({ scale: 1 });
      const document = new ViewerDocument(proxy, { width: viewport.width, height: viewport.height }, key);
      document.pages.set(0, Promise.resolve(page));
      return document;
    } catch (error) {
      await pdfDocumentManager.destroyDocument(proxy);
      throw error;
    }
  }

  page(pageIndex: number): Promise<PDFPageProxy> {
    let page = this.pages.get(pageIndex);
    if (!page) {
      page = this.proxy.getPage(pageIndex + 1);
      this.pages.set(pageIndex, page);
      page.catch(() => this.pages.delete(pageIndex));
    }
    return page;
  }

  text(pageIndex: number): Promise<TextItemBox[]> {
    let text = this.texts.get(pageIndex);
    if (!text) {
      text = this.page(pageIndex)
        .then((page) => page.getTextContent())
        .then((content) =>
          content.items.flatMap((item) =>
            'str' in item
              ? [
                  {
                    str: item.str,
                    hasEOL: item.hasEOL,
                    transform: item.transform as number[],
                    width: item.width,
                    height: item.height,
                    dir: item.dir === 'rtl' ? ('rtl' as const) : ('ltr' as const),
                  },
                ]
              : [],
          ),
        );
      this.texts.set(pageIndex, text);
      text.catch(() => this.texts.delete(pageIndex));
    }
    return text;
  }

  /** A page's picture is complete (or failed for good). */
  noteDrawn(): void {
    this.markFirstDrawn();
  }

  /**
   * Settles once the first page is drawn and on screen (a frame later, so the work that
   * waits for it does not hold that frame back), or after a while when none is drawn.
   */
  async afterFirstDraw(): Promise<void> {
    let timer: ReturnType<typeof setTimeout> | undefined;
    const drawn = this.firstDrawn.then(
      () => new Promise<void>((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0))),
    );
    await Promise.race([
      drawn,
      new Promise((resolve) => {
        timer = setTimeout(resolve, FIRST_DRAW_WAIT_MS);
      }),
    ]);
    clearTimeout(timer);
  }

  /** Settles once no page picture is drawn or waiting: work the reader sees later waits for this. */
  picturesIdle(): Promise<void> {
    return this.turns.whenIdle();
  }

  /**
   * Waits until text layers may be built, one at a time, once pictures have rested (see
   * `RenderTurns.whenQuiet`), and answers the call that ends the turn. A text layer asks
   * the worker for the page's text and then holds the main thread while it lays the text
   * out: built between two pictures of a reader who keeps scrolling, it stood ahead of the
   * next page's fetch and drawing.
   */
  async textLayerTurn(signal: AbortSignal): Promise<() => void> {
    const end = await this.textTurns.take(signal);
    try {
      await this.turns.whenQuiet(TEXT_LAYER_QUIET_MS);
    } catch (error) {
      end();
      throw error;
    }
    if (signal.aborted) {
      end();
      throw new Error('CANCELLED');
    }
    return end;
  }

  /** A page picture is on its way: background work waits until the answered call (see `RenderTurns`). */
  announcePicture(): () => void {
    return this.turns.announce();
  }

  /** Waits for a page's turn to draw (see `RenderTurns`) and answers the call that ends it. */
  renderTurn(signal: AbortSignal): Promise<() => void> {
    return this.turns.take(signal);
  }

  /**
   * Reads the real size of every page in batches, reporting after each batch that
   * changed something, so a mixed-size file corrects its layout without a long stall.
   * It starts once the first page is drawn: until then the worker and the main thread
   * would share their time between that page and hundreds of page reads and relayouts.
   * Each small batch also waits until no picture has been drawn, waiting or fetched for a
   * moment, so a reader who keeps scrolling never has the pages in view queued behind
   * size reads (a batch holds the worker for tens of milliseconds).
   */
  async readAllSizes(onChange: () => void, signal: AbortSignal): Promise<void> {
    await this.afterFirstDraw();
    for (let first = 0; first < this.pageCount; first += SIZE_BATCH) {
      await this.turns.whenQuiet(SIZE_READ_QUIET_MS);
      if (signal.aborted || this.destroyed) return;
      const indices = Array.from(
        { length: Math.min(SIZE_BATCH, this.pageCount - first) },
        (_, i) => first + i,
      );
      const read = await Promise.all(
        indices.map((index) =>
          this.page(index).then(
            (page) => page.getViewport({ scale: 1 }),
            () => null,
          ),
        ),
      );
      let changed = false;
      const next = [...this.sizes];
      read.forEach((viewport, position) => {
        const index = indices[position]!;
        if (!viewport) return;
        const old = next[index]!;
        if (Math.abs(old.width - viewport.width) > 0.01 || Math.abs(old.height - viewport.height) > 0.01) {
          next[index] = { width: viewport.width, height: viewport.height };
          changed = true;
        }
      });
      if (changed && !signal.aborted) {
        this.sizes = next;
        onChange();
      }
      // Pages fetched only for their size are not kept: large files would hold every page otherwise.
      for (const index of indices) if (index > 2) this.releasePage(index);
    }
  }

  /**
   * Keeps the file's own annotations with these object numbers off the drawn pages (the
   * user deleted them and has not saved yet); pages redraw when the set changes.
   */
  setHiddenAnnotations(objectNumbers: readonly number[]): void {
    this.hideAnnotations(
      'edited',
      objectNumbers.filter((number) => number > 0).map((number) => `${number}R`),
    );
  }

  /**
   * Keeps annotations (by PDF.js id) off the drawn pages for one reason; an annotation
   * stays hidden while any reason holds it, so the reasons never undo each other.
   */
  hideAnnotations(reason: string, ids: readonly string[]): void {
    this.hiddenBy.set(reason, new Set(ids));
    const next = new Set([...this.hiddenBy.values()].flatMap((set) => [...set]));
    if (next.size === this.hidden.size && [...next].every((id) => this.hidden.has(id))) return;
    const storage = this.proxy.annotationStorage;
    for (const id of this.hidden) if (!next.has(id)) storage.setValue(id, { noView: false });
    for (const id of next) storage.setValue(id, { noView: true });
    this.hidden = next;
    this.hiddenVersion += 1;
    this.hiddenListeners.forEach((listener) => listener());
  }

  subscribeHidden = (listener: () => void): (() => void) => {
    this.hiddenListeners.add(listener);
    return () => this.hiddenListeners.delete(listener);
  };

  getHiddenVersion = (): number => this.hiddenVersion;

  /** Whether the annotation (by PDF.js id) is kept off the drawn pages. */
  isHidden(id: string): boolean {
    return this.hidden.has(id);
  }

  releasePage(pageIndex: number): void {
    const page = this.pages.get(pageIndex);
    if (!page) return;
    this.pages.delete(pageIndex);
    void page.then((loaded) => loaded.cleanup()).catch(() => undefined);
  }

  async destroy(): Promise<void> {
    if (this.destroyed) return;
    this.destroyed = true;
    this.pages.clear();
    this.texts.clear();
    await pdfDocumentManager.destroyDocument(this.proxy);
  }

  get isDestroyed(): boolean {
    return this.destroyed;
  }
}
