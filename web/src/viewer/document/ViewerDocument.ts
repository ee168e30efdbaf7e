// One open document of the viewer: the engine's document (pages, sizes and pictures)
// and, opened only when something asks for it, PDF.js's reading of the same bytes for the
// text, links and panels that still read with it.
import {
  PdfErrorCode,
  type PdfDocumentObject,
  type PdfErrorReason,
  type PdfPageObject,
} from '@embedpdf/models';
import type { PDFDocumentProxy, PDFPageProxy } from 'pdfjs-dist/types/src/display/api';

import { pdfDocumentManager } from '../../engines';
import { translate } from '../../i18n/translate';
import { ByteBoundedCache } from '../../lib/byteBoundedCache';
import { readBlobBytes } from '../../lib/readBlob';
import type { PageSize } from '../layout/pageLayout';
import { FontEncodings } from '../engine/fontEncodings';
import type { PageTextRead, ViewerEngine } from '../engine/pageGlyphs';
import { pageTextItems, readPageText } from '../engine/pageText';
import { forgetShown, markShown } from '../engine/shownDocuments';
import type { ViewerOpenOptions } from '../engine/viewerNative';
import { PageFacts } from './pageFacts';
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

/**
 * Page texts kept for search, selection and read-aloud, by their estimated size: kept
 * for every page read, a walk through a long book held its whole text; a page evicted
 * is read again when asked for.
 */
export const TEXT_CACHE_BYTES = 8 * 1024 * 1024;
/** Script-heap bytes of a text run beside its characters (object, transform, numbers). */
const TEXT_RUN_BYTES = 200;

/** Estimated heap bytes of a page's text runs. */
export function textBytes(runs: readonly TextItemBox[]): number {
  let bytes = 0;
  for (const run of runs) bytes += TEXT_RUN_BYTES + run.str.length * 2;
  return bytes;
}

/**
 * Pages read ahead and not yet asked for are kept up to this many; a reader that stopped
 * asking (a search overtaken by another) leaves no more behind.
 */
export const MOST_READ_AHEAD = 32;

/** Text layers and links wait until pictures have rested this long (see `picturesRested`). */
const PICTURES_QUIET_MS = 120;
/** Background reads wait for the first drawn page at most this long (a page that never draws must not stall them). */
export const FIRST_DRAW_WAIT_MS = 10_000;

/**
 * Pages whose facts the open reads; a longer document's other pages are read once page 1
 * is drawn (see `PageFacts`). Reading all 500 of a long book's pages took most of its open
 * in WebKit's first tier of WebAssembly. These cover the first screens at any zoom.
 */
export const PAGES_AT_OPEN = 32;

let opened = 0;

/** Why the engine could not open the bytes, in the words the viewer shows. */
export function openFailureMessage(reason: PdfErrorReason | undefined): string {
  if (reason?.code === PdfErrorCode.Password)
    return translate('viewer.passwordProtected', 'This PDF is password-protected');
  return translate('viewer.documentError', 'The saved PDF could not be opened.');
}

/** What a load abandoned for a newer one, or by leaving the viewer, reports. */
export function loadCancelledMessage(): string {
  return translate('viewer.loadCancelled', 'The document load was cancelled.');
}

/** The reason carried by a failed engine task (its promise rejects with it). */
function reasonOf(error: unknown): PdfErrorReason | undefined {
  const reason = (error as { reason?: unknown } | null)?.reason;
  return reason && typeof reason === 'object' && 'code' in reason ? (reason as PdfErrorReason) : undefined;
}

export class ViewerDocument {
  readonly pageCount: number;
  private readonly facts: PageFacts;
  private pdfjsDocument: Promise<PDFDocumentProxy> | null = null;
  private pages = new Map<number, Promise<PDFPageProxy>>();
  private texts = new ByteBoundedCache<number, Promise<TextItemBox[]>>(TEXT_CACHE_BYTES);
  /** What the engine read of pages ahead of their turn (see `readAhead`), until each is asked for. */
  private readonly ahead = new Map<number, Promise<PageTextRead | undefined>>();
  /** The file's font encodings, read only for a page whose text has codes the engine gave no letters. */
  private readonly fontEncodings: FontEncodings;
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
    readonly engine: ViewerEngine,
    readonly engineDocument: PdfDocumentObject,
    private readonly bytes: ArrayBuffer,
    /** The file the bytes were read from, for readers in a worker: a blob crosses without a copy. */
    readonly file: Blob,
    readonly key: string,
  ) {
    this.pageCount = engineDocument.pageCount;
    this.fontEncodings = new FontEncodings(bytes);
    this.facts = new PageFacts(engineDocument.pages, engineDocument.pageCount, (from, to) =>
      engine.readPageObjects(engineDocument, from, to),
    );
    // The rest of the pages' facts wait for page 1's picture: both are the worker's work.
    if (!this.facts.complete)
      void this.afterFirstDraw().then(() => {
        if (!this.destroyed) this.facts.readRest();
      });
  }

  /**
   * Displayed size of each page at scale 1 (its own rotation applied); page 1's for a page
   * whose facts are not read yet. A new list when facts arrive (see `subscribeFacts`).
   */
  get sizes(): readonly PageSize[] {
    return this.facts.sizes;
  }

  /** Whether the page's own facts are read (see `PageFacts`). */
  isKnown(pageIndex: number): boolean {
    return this.facts.isKnown(pageIndex);
  }

  /** Called as pages' facts arrive. */
  subscribeFacts = (listener: () => void): (() => void) => this.facts.subscribe(listener);

  /** The engine's page object once its facts are read; asking starts the reading. */
  knownPage(pageIndex: number): Promise<PdfPageObject> {
    return this.facts.whenKnown(pageIndex);
  }

  /** The page's facts, or page 1's standing in for a page not read yet: for its place on screen only. */
  shownPage(pageIndex: number): PdfPageObject {
    const page = this.facts.page(pageIndex);
    if (!page) throw new RangeError(`No page ${pageIndex + 1} in a document of ${this.pageCount}`);
    return page;
  }

  /** The document's bytes, for readers that take them whole; never to be changed. */
  get sourceBytes(): ArrayBuffer {
    return this.bytes;
  }

  /**
   * Opens the file's bytes in the engine. The engine takes its own copy of them, read from
   * the file off the page's thread (copied on the page, even in steps, it held the window
   * for seconds for a large file); the viewer keeps the original for what reads with PDF.js.
   */
  static async open(
    engine: ViewerEngine,
    { bytes, file }: { bytes: ArrayBuffer; file: Blob },
    key: string,
    signal?: AbortSignal,
    password?: string,
  ): Promise<ViewerDocument> {
    const id = `${key}#${++opened}`;
    let document: PdfDocumentObject;
    try {
      const content = await readBlobBytes(file);
      const options: ViewerOpenOptions = { pagesAtOpen: PAGES_AT_OPEN, ...(password ? { password } : {}) };
      document = await engine.openDocumentBuffer({ id, content }, options).toPromise();
    } catch (error) {
      throw new Error(openFailureMessage(reasonOf(error)), { cause: error });
    }
    performance.mark('vq-viewer:document');
    if (signal?.aborted || document.pageCount === 0) {
      await engine
        .closeDocument(document)
        .toPromise()
        .catch(() => undefined);
      if (signal?.aborted) throw new Error(loadCancelledMessage());
      throw new Error(openFailureMessage(undefined));
    }
    performance.mark('vq-viewer:page1');
    // An unlocked file's card stays read from the file itself: it shows the file as locked.
    if (!password) markShown(id, file);
    return new ViewerDocument(engine, document, bytes, file, key);
  }

  /**
   * The engine's page object (index, size, rotation, boxes) of a page whose facts are read;
   * `knownPage` waits for them.
   */
  enginePage(pageIndex: number): PdfPageObject {
    const page = this.shownPage(pageIndex);
    if (!this.facts.isKnown(pageIndex)) throw new Error(`Page ${pageIndex + 1} is not read yet`);
    return page;
  }

  /** PDF.js's reading of the document, opened on first use. */
  pdfjs(): Promise<PDFDocumentProxy> {
    if (this.destroyed) return Promise.reject(new Error('The document is closed'));
    if (!this.pdfjsDocument) {
      const opening = readBlobBytes(this.file).then((copy) =>
        pdfDocumentManager.createDocument(copy, { disableAutoFetch: true }),
      );
      this.pdfjsDocument = opening;
      opening.then(
        (proxy) => this.syncHidden(proxy, new Set(), this.hidden),
        () => {
          if (this.pdfjsDocument === opening) this.pdfjsDocument = null;
        },
      );
    }
    return this.pdfjsDocument;
  }

  page(pageIndex: number): Promise<PDFPageProxy> {
    let page = this.pages.get(pageIndex);
    if (!page) {
      page = this.pdfjs().then((proxy) => proxy.getPage(pageIndex + 1));
      this.pages.set(pageIndex, page);
      page.catch(() => this.pages.delete(pageIndex));
    }
    return page;
  }

  /** A page's text runs, read by the engine once and shared by search, selection and read-aloud. */
  text(pageIndex: number): Promise<TextItemBox[]> {
    let text = this.texts.get(pageIndex);
    if (!text) {
      const ahead = this.ahead.get(pageIndex);
      this.ahead.delete(pageIndex);
      // A page's text is read by its index alone: it does not wait for the page's facts.
      const reading = ahead
        ? ahead.then((read) => (read ? pageTextItems(read, this.fontEncodings) : []))
        : readPageText(this.engine, this.engineDocument, this.shownPage(pageIndex), this.fontEncodings);
      this.texts.set(pageIndex, reading);
      reading.then(
        (runs) => this.texts.resize(pageIndex, reading, textBytes(runs)),
        () => this.texts.delete(pageIndex, reading),
      );
      text = reading;
    }
    return text;
  }

  /**
   * Reads these pages' text in one call to the engine, for a reader that asks for each in
   * turn next (search): asked for one at a time, each page's text was two crossings to the
   * engine's worker and back, each waiting on a busy machine for both threads to get a
   * processor again, and the waits, not the reading, took most of a long search. Pages
   * already read or on their way are left out. What each page's text is made of stays with
   * the engine's answer until `text` asks for it.
   */
  readAhead(pageIndices: readonly number[]): void {
    if (this.destroyed) return;
    const wanted = pageIndices.filter(
      (pageIndex) =>
        pageIndex >= 0 &&
        pageIndex < this.pageCount &&
        !this.texts.has(pageIndex) &&
        !this.ahead.has(pageIndex),
    );
    if (wanted.length === 0) return;
    const reading = this.engine.readPageTexts(this.engineDocument, wanted);
    // A failed read is met again, page by page, where `text` is asked.
    reading.catch(() => undefined);
    wanted.forEach((pageIndex, at) => {
      const page = reading.then((reads) => reads[at]);
      page.catch(() => undefined);
      this.ahead.set(pageIndex, page);
    });
    for (const pageIndex of this.ahead.keys()) {
      if (this.ahead.size <= MOST_READ_AHEAD) break;
      this.ahead.delete(pageIndex);
    }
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
   * Settles once no page picture has been on its way, waiting or drawn for a while (see
   * `RenderTurns.whenQuiet`): what a scrolling reader does not wait for waits for this.
   */
  picturesRested(): Promise<void> {
    return this.turns.whenQuiet(PICTURES_QUIET_MS);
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
      await this.picturesRested();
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

  /**
   * Waits for a page's turn to draw (see `RenderTurns`; a lower `rank` goes first) and
   * answers the call that ends it.
   */
  renderTurn(signal: AbortSignal, rank?: () => number): Promise<() => void> {
    return this.turns.take(signal, rank);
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
    const before = this.hidden;
    this.hidden = next;
    void this.pdfjsDocument?.then(
      (proxy) => this.syncHidden(proxy, before, next),
      () => undefined,
    );
    this.hiddenVersion += 1;
    this.hiddenListeners.forEach((listener) => listener());
  }

  /** PDF.js draws a page without the annotations its storage marks as not viewed. */
  private syncHidden(proxy: PDFDocumentProxy, before: ReadonlySet<string>, next: ReadonlySet<string>): void {
    const storage = proxy.annotationStorage;
    for (const id of before) if (!next.has(id)) storage.setValue(id, { noView: false });
    for (const id of next) storage.setValue(id, { noView: true });
  }

  /** Whether any annotation is kept off the pictures (the engine cannot leave one out). */
  get hasHidden(): boolean {
    return this.hidden.size > 0;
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
    this.facts.close();
    forgetShown(this.engineDocument.id);
    this.pages.clear();
    this.texts.clear();
    this.ahead.clear();
    const pdfjs = this.pdfjsDocument;
    this.pdfjsDocument = null;
    await Promise.all([
      this.engine
        .closeDocument(this.engineDocument)
        .toPromise()
        .catch(() => undefined),
      pdfjs?.then((proxy) => pdfDocumentManager.destroyDocument(proxy)).catch(() => undefined),
    ]);
  }

  get isDestroyed(): boolean {
    return this.destroyed;
  }
}
