// The one owner of what a document view shows: the zoom, the quarter turns, the spread,
// pan mode, the page area's size and scroll position, and what follows from them (the
// scale, where every page box sits, the current page and the pages worth drawing). The
// view renders this state; its bars, keys and the rest of the viewer drive it.
import {
  carriedScrollTop,
  computeLayout,
  currentPageIndex,
  shownPages,
  viewKey,
  type PageLayout,
  type PageSize,
} from '../layout/pageLayout';
import {
  automaticZoom,
  clampZoom,
  fitPageZoom,
  fitWidthZoom,
  stepZoom,
  WheelZoomAccumulator,
  zoomPercentOf,
  type ZoomLevel,
} from '../zoom/zoomMath';

export type SpreadMode = 'none' | 'odd';

/** What the view needs of an open document. */
export interface ViewDocument {
  key: string;
  sizes: readonly PageSize[];
  /**
   * Whether the page's own size is known; a page laid out with another's size may still
   * move (see `pagesResized`). Every page's is when left out.
   */
  isKnown?(pageIndex: number): boolean;
}

/** The scroll area the pages sit in (the element in the page, a stand-in in tests). */
export interface ScrollArea {
  scrollTop: number;
  scrollLeft: number;
  readonly clientWidth: number;
  scrollTo(options: ScrollToOptions): void;
}

export interface ViewState<D extends ViewDocument = ViewDocument> {
  document: D | null;
  level: ZoomLevel;
  /** Quarter turns added to every page, 0 to 3. */
  rotation: number;
  spread: SpreadMode;
  panning: boolean;
  container: { width: number; height: number };
  /** The scroll position the view was last drawn for. */
  scrollTop: number;
  pageCount: number;
  scale: number;
  zoomPercent: number;
  layout: PageLayout | null;
  /** 1-based. */
  currentPage: number;
  /** The page indices mounted and drawn. */
  shown: readonly number[];
}

export interface ViewControllerOptions {
  /** Space around and between the page boxes, in CSS pixels. */
  gap: number;
  /** The zoom asked for before any document root has applied the preference. */
  level: ZoomLevel;
  /** The window's inner size, which the automatic zoom weighs. */
  windowSize?: () => { width: number; height: number };
}

type Inputs<D extends ViewDocument> = Pick<
  ViewState<D>,
  'document' | 'level' | 'rotation' | 'spread' | 'panning' | 'container' | 'scrollTop'
>;

const NO_PAGES: readonly number[] = [];

export class ViewController<D extends ViewDocument = ViewDocument> {
  private state: ViewState<D>;
  private readonly listeners = new Set<() => void>();
  private readonly gap: number;
  private readonly windowSize: () => { width: number; height: number };
  private readonly wheelSteps = new WheelZoomAccumulator();
  private area: ScrollArea | null = null;
  /**
   * The scroll position as last seen. Only a move that changes the pages shown or the
   * current page is published: drawing the view again on every frame took most of a step.
   * Once the page area has been resized the browser may already have pulled the live
   * position in, so a relayout carries the spot from this one.
   */
  private liveTop = 0;
  private shownKey = '';
  /** Each shown document's root: a new version of the same document carries the view over. */
  private readonly roots = new Map<string, string>();
  /** The stored zoom preference applies once per document root. */
  private preferred: ZoomLevel;
  private zoomedRoot: string | null = null;
  private laidOut: { layout: PageLayout | null; key: string | null } = { layout: null, key: null };
  /** The page sizes the current layout was worked out from. */
  private laidSizes: readonly PageSize[] | null = null;

  constructor(options: ViewControllerOptions) {
    this.gap = options.gap;
    this.preferred = options.level;
    this.windowSize =
      options.windowSize ?? (() => ({ width: window.innerWidth, height: window.innerHeight }));
    this.state = this.derive(
      {
        document: null,
        level: options.level,
        rotation: 0,
        spread: 'none',
        panning: false,
        container: { width: 0, height: 0 },
        scrollTop: 0,
      },
      null,
    );
  }

  // ---- reading ----

  getState = (): ViewState<D> => this.state;

  subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  /** Pages one Page Up or Page Down moves: as many as fit the page area, at least one. */
  pageStep(): number {
    const { layout, container } = this.state;
    return Math.max(1, Math.round(container.height / ((layout?.slots[0]?.height ?? 1) + this.gap)));
  }

  // ---- the document and the page area ----

  /** Shows a document; `rootKey` names the document it is a version of. */
  setDocument(document: D | null, rootKey?: string): void {
    if (document === this.state.document) return;
    const previous = this.state.document;
    let level = this.state.level;
    if (document) {
      this.roots.set(document.key, rootKey ?? document.key);
      // An automatic zoom is kept as the number it came to, not worked out again for the new pages.
      if (previous && previous.key !== document.key && this.sameRoot(previous.key, document.key))
        if (level === 'automatic') level = this.state.scale;
    }
    this.set({ document, level });
  }

  /**
   * The shown document's page sizes changed (a long document's facts arrived after its
   * open): the pages are laid out again, and `relaid` keeps the spot in view.
   */
  pagesResized(): void {
    // The spot to keep is where the pages are now: a jump just made (the page field's) is in
    // place already, though its scroll event may not have come yet.
    if (this.area) this.liveTop = this.area.scrollTop;
    this.set({});
  }

  /** The zoom the stored preference asks for, applied when the next document root is shown. */
  setPreferredZoom(level: ZoomLevel): void {
    this.preferred = level;
  }

  attach(area: ScrollArea | null): void {
    this.area = area;
  }

  setContainer(width: number, height: number): void {
    const { container } = this.state;
    if (container.width !== width || container.height !== height) this.set({ container: { width, height } });
  }

  /** The scroll area moved; answers whether the view has to be drawn again. */
  scrolled(top: number): boolean {
    this.liveTop = top;
    const { layout, container } = this.state;
    if (layout && viewKey(layout, top, container.height) === this.shownKey) return false;
    this.set({ scrollTop: top });
    return true;
  }

  /**
   * Runs once the layout drawn last is in the page: the spot at the top of the viewport stays (the
   * same page, as many pixels into it or the same share of it), also when a new version of
   * the document replaced the shown one; another document starts at its top.
   */
  relaid(layout: PageLayout | null): void {
    // A layout already replaced runs again once its successor is in the page.
    if (layout !== this.state.layout) return;
    const { document } = this.state;
    const old = this.laidOut;
    this.laidOut = { layout, key: document?.key ?? null };
    const area = this.area;
    if (!area || !layout || !document || !old.layout || !old.key || old.layout === layout) return;
    const centreRatio =
      old.layout.totalWidth > 0 ? (area.scrollLeft + area.clientWidth / 2) / old.layout.totalWidth : 0.5;
    const top = carriedScrollTop(old.layout, layout, this.liveTop, this.sameRoot(old.key, document.key));
    const left = Math.max(0, centreRatio * layout.totalWidth - area.clientWidth / 2);
    // Set only when the spot moved: setting it ends a smooth scroll on its way (the pages
    // ahead of a long document's read pages moved, not those it scrolls through).
    if (Math.abs(area.scrollTop - top) >= 1) area.scrollTop = top;
    this.liveTop = top;
    if (Math.abs(area.scrollLeft - left) >= 1) area.scrollLeft = left;
    this.set({ scrollTop: area.scrollTop });
  }

  scrollToPage(page: number, behavior: ScrollBehavior = 'smooth'): void {
    const slot = this.state.layout?.slots[page - 1];
    if (!slot) return;
    // A page not read yet may move before a smooth scroll reaches it: it is gone to at once.
    const settled = this.state.document?.isKnown?.(page - 1) ?? true;
    this.area?.scrollTo({ top: slot.top - this.gap / 2, behavior: settled ? behavior : 'auto' });
  }

  /** A page number from the keys: brought within the document, shown at once. */
  goToPage(page: number): void {
    this.scrollToPage(Math.min(Math.max(1, page), this.state.pageCount), 'auto');
  }

  // ---- zoom, turns, spread, pan ----

  zoomIn(): void {
    this.set({ level: stepZoom(this.state.scale, 1) });
  }

  zoomOut(): void {
    this.set({ level: stepZoom(this.state.scale, -1) });
  }

  requestZoom(level: ZoomLevel): void {
    this.set({ level: typeof level === 'number' ? clampZoom(level) : level });
  }

  /** One Ctrl/Cmd+wheel event: a zoom step each time enough of a turn has added up. */
  wheel(deltaY: number): void {
    const step = this.wheelSteps.push(deltaY);
    if (step > 0) this.zoomIn();
    else if (step < 0) this.zoomOut();
  }

  setRotation(quarterTurns: number): void {
    this.set({ rotation: ((quarterTurns % 4) + 4) % 4 });
  }

  rotateForward(): void {
    this.setRotation(this.state.rotation + 1);
  }

  rotateBackward(): void {
    this.setRotation(this.state.rotation + 3);
  }

  /** Pairs of pages need two pages: a one-page document stays single. */
  setSpread(spread: SpreadMode): void {
    this.set({ spread: this.state.pageCount > 1 ? spread : 'none' });
  }

  toggleSpread(): void {
    this.setSpread(this.state.spread === 'none' ? 'odd' : 'none');
  }

  setPanning(panning: boolean): void {
    this.set({ panning });
  }

  togglePan(): void {
    this.set({ panning: !this.state.panning });
  }

  // ---- working it out ----

  private sameRoot(a: string, b: string): boolean {
    return this.roots.get(a) === this.roots.get(b);
  }

  private set(patch: Partial<Inputs<D>>): void {
    const inputs: Inputs<D> = { ...this.state, ...patch };
    const root = inputs.document ? this.roots.get(inputs.document.key)! : null;
    if (root !== null && inputs.container.width > 0 && root !== this.zoomedRoot) {
      this.zoomedRoot = root;
      inputs.level = this.preferred;
    }
    const next = this.derive(inputs, this.state);
    const changed = (Object.keys(next) as Array<keyof ViewState<D>>).some(
      (key) => !Object.is(next[key], this.state[key]),
    );
    if (!changed) return;
    this.state = next;
    for (const listener of [...this.listeners]) listener();
  }

  private derive(inputs: Inputs<D>, previous: ViewState<D> | null): ViewState<D> {
    const { document, container, rotation, spread, scrollTop } = inputs;
    const scale = this.scaleFor(inputs);
    const sameLayout =
      previous !== null &&
      previous.document === document &&
      previous.scale === scale &&
      previous.rotation === rotation &&
      previous.spread === spread &&
      previous.container.width === container.width &&
      this.laidSizes === (document?.sizes ?? null);
    this.laidSizes = document?.sizes ?? null;
    const layout = sameLayout
      ? previous.layout
      : document
        ? computeLayout(document.sizes, {
            scale,
            rotation,
            gap: this.gap,
            spread,
            containerWidth: container.width,
          })
        : null;
    let shown = layout ? shownPages(layout, scrollTop, container.height) : NO_PAGES;
    if (previous && shown.join(',') === previous.shown.join(',')) shown = previous.shown;
    this.shownKey = layout ? viewKey(layout, scrollTop, container.height) : '';
    return {
      ...inputs,
      pageCount: document?.sizes.length ?? 0,
      scale,
      zoomPercent: zoomPercentOf(scale),
      layout,
      currentPage: layout ? currentPageIndex(layout, scrollTop, container.height) + 1 : 1,
      shown,
    };
  }

  private scaleFor({ document, container, level, rotation, spread }: Inputs<D>): number {
    const first = document?.sizes[0];
    if (!first || container.width === 0) return 1;
    const page = rotation % 2 === 1 ? { width: first.height, height: first.width } : first;
    const perRow = spread === 'none' ? 1 : 2;
    const fitWidth = fitWidthZoom(container.width, page.width, perRow, this.gap * (perRow + 1));
    if (level === 'fit-width') return fitWidth;
    if (level === 'fit-page') return fitPageZoom(container, page, perRow, this.gap * 2);
    if (level === 'automatic') {
      const window = this.windowSize();
      return (
        automaticZoom({
          fitWidthZoom: fitWidth,
          aspectRatio: page.height / page.width,
          windowWidth: window.width,
          windowHeight: window.height,
          pagesPerSpread: perRow,
        }) ?? fitWidth
      );
    }
    return level;
  }
}
