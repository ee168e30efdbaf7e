import '../viewer.css';

// The engine host and page area: opens the shown file, lays out and renders only the
// pages near the viewport, and publishes scroll, zoom, spread, rotation, search and
// export to the viewer context.
import { Center, Text, VisuallyHidden } from '@mantine/core';
import {
  startTransition,
  useCallback,
  useEffect,
  useLayoutEffect,
  useMemo,
  useRef,
  useState,
  type ReactNode,
} from 'react';
import { flushSync } from 'react-dom';
import type { PageViewport } from 'pdfjs-dist/types/src/display/display_utils';
import { useTranslation } from 'react-i18next';

import { usePreferences } from '../../ui/preferences/PreferencesProvider';
import { useViewer, type RenderMode } from '../context/ViewerProvider';
import type { ViewerDocument } from '../document/ViewerDocument';
import { useViewerDocument } from '../document/useViewerDocument';
import {
  carriedScrollTop,
  computeLayout,
  currentPageIndex,
  shownPages,
  viewKey,
  type PageLayout,
} from '../layout/pageLayout';
import { LinkLayer } from '../links/LinkLayer';
import { openSidebarsWidthRem } from '../panels/sidebarStack';
import { ReadAloud, ReadAloudHighlight } from '../readAloud/ReadAloud';
import { PageView } from '../pages/PageView';
import { hitRects, type PdfRect } from '../pages/textGeometry';
import { SearchPanel } from '../search/SearchPanel';
import type { SearchHit } from '../search/searchMatch';
import { SearchSessions } from '../search/searchSession';
import { useTextSelection } from '../selection/useTextSelection';
import { ThumbnailsPane } from '../thumbnails/ThumbnailsPane';
import {
  automaticZoom,
  clampZoom,
  fitPageZoom,
  fitWidthZoom,
  preferredZoom,
  stepZoom,
  WheelZoomAccumulator,
  zoomInPercent,
  zoomOutPercent,
  zoomPercentOf,
  type ZoomLevel,
} from '../zoom/zoomMath';
import { NARROW_VIEWER_PX, NavigationToolbar } from './NavigationToolbar';
import { useViewerEngine } from '../engine/ViewerEngineProvider';
import { ViewerLoading } from './ViewerLoading';
import { useContainerSize } from './useContainerSize';
import { printDocument } from '../print/printFrame';
import { usePanMode } from './usePanMode';
import { useViewerKeys } from './useViewerKeys';
import { ViewerBar } from './ViewerBar';

const RENDER_MODES: RenderMode[] = ['normal', 'dark', 'sepia'];
/** The bar, the navigation toolbar and read-aloud, in the order they join. */
const CHROME_STAGES = 3;

export interface DocumentViewProps {
  file: File;
  contentKey: string;
  /** Layers the editing modules stack over each page. */
  renderOverlay?: (pageIndex: number, viewport: PageViewport, document: ViewerDocument) => ReactNode;
  onDocument?: (document: ViewerDocument | null) => void;
  onApplyChanges?: () => void;
  onUndo?: () => void;
  onRedo?: () => void;
  /** The document must not change under the viewer's keys (signatures being applied). */
  keysPaused?: boolean;
  annotationsHidden?: boolean;
  /** A drawing or marking tool is active: clicks on links select rather than follow. */
  annotating?: boolean;
  /** Deletes one of the file's links (by object number) until the next save. */
  onDeleteLink?: (pageIndex: number, objectNumber: number) => void;
  /** Same for every version of one document: the zoom preference applies once per root. */
  rootKey?: string;
  /** Sidebars that read and write the shown workspace file (bookmarks, attachments, layers). */
  renderSidebars?: (view: {
    document: ViewerDocument | null;
    currentPage: number;
    goToPage: (page: number) => void;
  }) => ReactNode;
}

function rootFontSize(): number {
  return parseFloat(getComputedStyle(document.documentElement).fontSize) || 16;
}

interface SearchView {
  hits: SearchHit[];
  active: number;
  running: boolean;
}

const NO_SEARCH: SearchView = { hits: [], active: 0, running: false };

export function DocumentView({
  annotating,
  onDeleteLink,
  annotationsHidden,
  rootKey,
  file,
  contentKey,
  renderOverlay,
  onDocument,
  onApplyChanges,
  onUndo,
  onRedo,
  keysPaused,
  renderSidebars,
}: DocumentViewProps) {
  const { t } = useTranslation();
  const viewer = useViewer();
  const { preferences, updatePreference } = usePreferences();
  const { document, error, swapping } = useViewerDocument(file, contentKey);
  const engineReady = useViewerEngine().status === 'ready';
  const scroller = useRef<HTMLDivElement>(null);
  const container = useContainerSize(scroller);
  // Laid out at the preferred zoom from the start: a first layout at another zoom would
  // start page 1's picture only to throw it away.
  const [level, setLevel] = useState<ZoomLevel>(() => preferredZoom(preferences.defaultViewerZoom));
  const [rotation, setRotation] = useState(0);
  const [spread, setSpread] = useState<'none' | 'odd'>('none');
  const [scrollTop, setScrollTop] = useState(0);
  const [search, setSearch] = useState<SearchView>(NO_SEARCH);
  const sessions = useRef(new SearchSessions()).current;
  const wheel = useRef(new WheelZoomAccumulator()).current;
  const renderMode = (RENDER_MODES as string[]).includes(preferences.pdfRenderMode)
    ? (preferences.pdfRenderMode as RenderMode)
    : 'normal';
  const gap = useMemo(() => 3.5 * rootFontSize(), []);

  useEffect(() => onDocument?.(document), [document, onDocument]);

  // A new version swapped in is announced for a moment to assistive technology.
  const [announceSwap, setAnnounceSwap] = useState(false);
  const lastShown = useRef<ViewerDocument | null>(null);
  useEffect(() => {
    if (!document || lastShown.current === document) return;
    const swapped = lastShown.current !== null;
    lastShown.current = document;
    if (!swapped) return;
    setAnnounceSwap(true);
    const timer = window.setTimeout(() => setAnnounceSwap(false), 3000);
    return () => window.clearTimeout(timer);
  }, [document]);

  // The bars and read-aloud join once the first page is on screen: mounted with the pages,
  // their registrations re-render the viewer while page 1 is being drawn. They then join
  // one at a time, each when the main thread is idle: mounted together they held it for
  // ~150 ms, so the page boxes a reader scrolled to right away appeared that much later.
  // Later versions of the document keep them.
  const [chromeStage, setChromeStage] = useState(0);
  useEffect(() => {
    if (!document || chromeStage >= CHROME_STAGES) return;
    let live = true;
    let idle = 0;
    const ready = chromeStage === 0 ? document.afterFirstDraw() : Promise.resolve();
    void ready.then(() => {
      if (!live) return;
      idle = requestIdleCallback(() => live && startTransition(() => setChromeStage((stage) => stage + 1)), {
        timeout: 1000,
      });
    });
    return () => {
      live = false;
      cancelIdleCallback(idle);
    };
  }, [document, chromeStage]);
  const chrome = (stage: number) => (document && chromeStage >= stage ? document : null);
  const readAloudDocument = chrome(3);

  // The stored zoom preference applies once per document root.
  const initialZoomDone = useRef<string | null>(null);
  useEffect(() => {
    if (!document || container.width === 0) return;
    const root = rootKey ?? document.key;
    if (initialZoomDone.current === root) return;
    initialZoomDone.current = root;
    setLevel(preferredZoom(preferences.defaultViewerZoom));
  }, [document, rootKey, container.width, preferences.defaultViewerZoom]);

  const firstSize = document?.sizes[0];
  const scale = useMemo(() => {
    if (!firstSize || container.width === 0) return 1;
    const sideways = rotation % 2 === 1;
    const page = sideways ? { width: firstSize.height, height: firstSize.width } : firstSize;
    const perRow = spread === 'none' ? 1 : 2;
    const fitWidth = fitWidthZoom(container.width, page.width, perRow, gap * (perRow + 1));
    if (level === 'fit-width') return fitWidth;
    if (level === 'fit-page') return fitPageZoom(container, page, perRow, gap * 2);
    if (level === 'automatic') {
      return (
        automaticZoom({
          fitWidthZoom: fitWidth,
          aspectRatio: page.height / page.width,
          windowWidth: window.innerWidth,
          windowHeight: window.innerHeight,
          pagesPerSpread: perRow,
        }) ?? fitWidth
      );
    }
    return level;
  }, [firstSize, container, level, rotation, spread, gap]);

  const layout: PageLayout | null = useMemo(() => {
    if (!document) return null;
    return computeLayout(document.sizes, { scale, rotation, gap, spread, containerWidth: container.width });
  }, [document, scale, rotation, gap, spread, container.width]);

  // Each shown content key's root: a new version of the same document carries the view over.
  const rootOf = useRef(new Map<string, string>());
  rootOf.current.set(contentKey, rootKey ?? contentKey);
  // The last scroll position the view had: once the page area has been resized the browser
  // may already have pulled the live one in, so the spot is taken from this.
  const lastScrollTop = useRef(0);
  const scrollTo = useCallback((element: HTMLElement, top: number) => {
    element.scrollTop = top;
    lastScrollTop.current = top;
  }, []);

  // Keep the spot at the top of the viewport when the layout changes (zoom, rotation, sizes),
  // and when a new version of the document replaces the shown one: the same page, as many
  // pixels into it, or the same share of it when the page's height changed.
  const previous = useRef<{ layout: PageLayout | null; key: string | null; scale: number }>({
    layout: null,
    key: null,
    scale: 1,
  });
  useLayoutEffect(() => {
    const element = scroller.current;
    const old = previous.current;
    previous.current = { layout, key: document?.key ?? null, scale };
    if (!element || !layout || !document || !old.layout || !old.key || old.layout === layout) return;
    const sameRoot = rootOf.current.get(old.key) === rootOf.current.get(document.key);
    // An automatic zoom is kept as the number it came to, not worked out again for the new pages.
    if (old.key !== document.key && sameRoot && level === 'automatic') setLevel(old.scale);
    const centreRatio =
      old.layout.totalWidth > 0
        ? (element.scrollLeft + element.clientWidth / 2) / old.layout.totalWidth
        : 0.5;
    scrollTo(element, carriedScrollTop(old.layout, layout, lastScrollTop.current, sameRoot));
    element.scrollLeft = Math.max(0, centreRatio * layout.totalWidth - element.clientWidth / 2);
    setScrollTop(element.scrollTop);
    // Runs for a new layout only; the zoom level is read as it stood when that layout was made.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [layout, document, scrollTo]);

  // A scroll re-renders the view only when it changes which pages are shown or which one
  // is current: re-rendering every page box and bar on each frame took most of a step.
  const shownFor = useRef<{ layout: PageLayout | null; height: number; key: string }>({
    layout: null,
    height: 0,
    key: '',
  });
  // Checked in the scroll event itself (browsers send one per frame): waiting for another
  // frame first put a frame between a page scrolling into view and its box asking for it.
  const onScroll = useCallback(() => {
    const element = scroller.current;
    if (!element) return;
    lastScrollTop.current = element.scrollTop;
    const { layout: laidOut, height, key } = shownFor.current;
    if (laidOut && viewKey(laidOut, element.scrollTop, height) === key) return;
    // Rendered in the event: the boxes of pages coming into view then ask for their pages
    // at once, not after whatever else is queued on the main thread (text layers, drawing).
    flushSync(() => setScrollTop(element.scrollTop));
  }, []);

  const pageCount = document?.pageCount ?? 0;
  const currentPage = layout ? currentPageIndex(layout, scrollTop, container.height) + 1 : 1;
  const shown = layout ? shownPages(layout, scrollTop, container.height) : [];
  useLayoutEffect(() => {
    shownFor.current = {
      layout,
      height: container.height,
      key: layout ? viewKey(layout, scrollTop, container.height) : '',
    };
  }, [layout, scrollTop, container.height]);
  const zoomPercent = zoomPercentOf(scale);
  const [publishedPercent, setPublishedPercent] = useState<number | null>(null);
  useEffect(() => setPublishedPercent(null), [scale]);

  const scrollToPage = useCallback(
    (page: number, behavior: ScrollBehavior = 'smooth') => {
      const slot = layout?.slots[page - 1];
      if (!slot || !scroller.current) return;
      scroller.current.scrollTo({ top: slot.top - gap / 2, behavior });
    },
    [layout, gap],
  );
  const zoomBy = useCallback(
    (direction: 1 | -1) => {
      setPublishedPercent(direction > 0 ? zoomInPercent(zoomPercent) : zoomOutPercent(zoomPercent));
      setLevel(stepZoom(scale, direction));
    },
    [scale, zoomPercent],
  );
  const requestZoom = useCallback(
    (next: ZoomLevel) => setLevel(typeof next === 'number' ? clampZoom(next) : next),
    [],
  );

  const runSearch = useCallback(
    async (query: string) => {
      if (!document) return;
      if (query.trim() === '') {
        sessions.cancel();
        setSearch(NO_SEARCH);
        return;
      }
      setSearch((current) => ({ ...current, running: true }));
      const publish = (hits: SearchHit[], running: boolean) =>
        setSearch((current) => ({
          hits,
          running,
          active: current.active > 0 && current.active <= hits.length ? current.active : hits.length ? 1 : 0,
        }));
      const hits = await sessions.search(document, query, (progress) =>
        publish(progress.hits, !progress.done),
      );
      if (hits) publish(hits, false);
    },
    [document, sessions],
  );
  const goToResult = useCallback((zeroBased: number) => {
    setSearch((current) => (current.hits.length ? { ...current, active: zeroBased + 1 } : current));
  }, []);
  // Whenever the active result changes, its page comes into view.
  const activeHit = search.hits[search.active - 1];
  useEffect(() => {
    if (activeHit) scrollToPage(activeHit.pageIndex + 1, 'auto');
    // Only a new active result scrolls; a relayout keeps the user's position.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [activeHit]);
  useEffect(() => () => sessions.cancel(), [sessions]);
  useEffect(() => {
    if (!viewer.flags.isSearchOpen) {
      sessions.cancel();
      setSearch(NO_SEARCH);
    }
  }, [viewer.flags.isSearchOpen, sessions]);

  // Search rectangles for the pages on screen, computed from each page's text runs.
  const [marks, setMarks] = useState<Map<number, PdfRect[][]>>(new Map());
  const shownKey = shown.join(',');
  useEffect(() => {
    if (!document || search.hits.length === 0) {
      setMarks(new Map());
      return;
    }
    let live = true;
    const pages = shownKey.split(',').filter(Boolean).map(Number);
    void Promise.all(
      pages.map(async (pageIndex) => {
        const hits = search.hits.filter((hit) => hit.pageIndex === pageIndex);
        if (hits.length === 0) return [pageIndex, []] as const;
        const runs = await document.text(pageIndex);
        return [pageIndex, hits.map((hit) => hitRects(runs, hit.spans))] as const;
      }),
    ).then((entries) => {
      if (live) setMarks(new Map(entries.map(([index, rects]) => [index, [...rects]])));
    });
    return () => {
      live = false;
    };
  }, [document, search.hits, shownKey]);

  // Bridges: the viewer context reads and drives the document through these.
  const { registerBridge, triggerImmediateZoomUpdate, triggerImmediateScrollUpdate } = viewer;
  useEffect(() => {
    if (!document) return;
    registerBridge('scroll', { state: { currentPage, totalPages: pageCount }, api: { scrollToPage } });
    triggerImmediateScrollUpdate(currentPage, pageCount);
  }, [document, currentPage, pageCount, scrollToPage, registerBridge, triggerImmediateScrollUpdate]);
  useEffect(() => {
    if (!document) return;
    const percent = publishedPercent ?? zoomPercent;
    registerBridge('zoom', {
      state: { currentZoom: scale, zoomPercent: percent, level },
      api: { zoomIn: () => zoomBy(1), zoomOut: () => zoomBy(-1), requestZoom },
    });
    triggerImmediateZoomUpdate(percent);
  }, [
    document,
    scale,
    level,
    zoomPercent,
    publishedPercent,
    zoomBy,
    requestZoom,
    registerBridge,
    triggerImmediateZoomUpdate,
  ]);
  useEffect(() => {
    if (!document) return;
    registerBridge('rotation', {
      state: { rotation },
      api: { setRotation: (turns: number) => setRotation(((turns % 4) + 4) % 4) },
    });
    registerBridge('spread', {
      state: { spreadMode: spread, isDualPage: spread !== 'none' },
      api: { setSpreadMode: (mode: 'none' | 'odd') => setSpread(pageCount > 1 ? mode : 'none') },
    });
  }, [document, rotation, spread, pageCount, registerBridge]);
  useEffect(() => {
    if (!document) return;
    registerBridge('search', {
      state: { results: search.hits, activeIndex: search.active },
      api: { search: runSearch, goToResult, clear: () => void runSearch('') },
    });
  }, [document, search.hits, search.active, runSearch, goToResult, registerBridge]);
  useEffect(() => {
    if (!document) return;
    registerBridge('print', {
      state: {},
      api: {
        print: () =>
          void printDocument(document).catch((error: unknown) =>
            console.error('[viewer] Printing failed:', error),
          ),
      },
    });
  }, [document, registerBridge]);
  const pan = usePanMode(scroller, viewer.triggerImmediatePanUpdate);
  const { isPanning, enablePan, disablePan, togglePan } = pan;
  useEffect(() => {
    if (!document) return;
    registerBridge('pan', { state: { isPanning }, api: { enablePan, disablePan, togglePan } });
  }, [document, isPanning, enablePan, disablePan, togglePan, registerBridge]);
  const textSelection = useTextSelection(scroller, document);
  const { hasSelection, selectAll, getFormattedSelection, copyToClipboard } = textSelection;
  useEffect(() => {
    if (!document) return;
    registerBridge('selection', {
      state: { hasSelection },
      api: { selectAll, getFormattedSelection, copyToClipboard },
    });
  }, [document, hasSelection, selectAll, getFormattedSelection, copyToClipboard, registerBridge]);
  useEffect(
    () => () => {
      for (const slot of [
        'scroll',
        'zoom',
        'rotation',
        'spread',
        'search',
        'print',
        'selection',
        'pan',
      ] as const)
        registerBridge(slot, null);
    },
    [registerBridge],
  );

  const cycleRenderMode = () => {
    const next = RENDER_MODES[(RENDER_MODES.indexOf(renderMode) + 1) % RENDER_MODES.length]!;
    updatePreference('pdfRenderMode', next);
  };

  useViewerKeys({
    scroller,
    zoomIn: () => zoomBy(1),
    zoomOut: () => zoomBy(-1),
    fitWidth: () => setLevel('fit-width'),
    goTo: (page) => scrollToPage(Math.min(Math.max(1, page), pageCount), 'auto'),
    currentPage,
    pageCount,
    pageStep: () => Math.max(1, Math.round(container.height / ((layout?.slots[0]?.height ?? 1) + gap))),
    openSearch: () => {
      viewer.searchInterfaceActions.open();
      window.dispatchEvent(new Event('refocus-search-input'));
    },
    closeSearch: viewer.searchInterfaceActions.close,
    save: onApplyChanges,
    print: viewer.printActions.print,
    selectAll,
    undo: onUndo,
    redo: onRedo,
    paused: keysPaused,
  });

  // Ctrl/Cmd+wheel zooms the pages, never the whole web view.
  useEffect(() => {
    const element = scroller.current;
    if (!element) return;
    const onWheel = (event: WheelEvent) => {
      if (!event.ctrlKey && !event.metaKey) return;
      event.preventDefault();
      event.stopPropagation();
      const step = wheel.push(event.deltaY);
      if (step !== 0) zoomBy(step);
    };
    element.addEventListener('wheel', onWheel, { passive: false });
    return () => element.removeEventListener('wheel', onWheel);
  }, [wheel, zoomBy]);

  // One callback for every page box, so the memoised boxes skip re-rendering when only
  // the scroll position or the bars changed.
  const pageOverlay = useCallback(
    (pageIndex: number, viewport: PageViewport) =>
      document && (
        <>
          {renderOverlay?.(pageIndex, viewport, document)}
          <ReadAloudHighlight document={document} pageIndex={pageIndex} viewport={viewport} />
          <LinkLayer
            document={document}
            pageIndex={pageIndex}
            viewport={viewport}
            onGoToPage={scrollToPage}
            onDeleteLink={onDeleteLink}
          />
        </>
      ),
    [document, renderOverlay, scrollToPage, onDeleteLink],
  );

  const activeMarkPage = activeHit?.pageIndex;
  const activeMarkIndex = activeHit
    ? search.hits.filter((hit) => hit.pageIndex === activeHit.pageIndex).indexOf(activeHit)
    : -1;
  const sidebarOpen = viewer.flags.sidebars.thumbnails;
  const sidebarsWidth = openSidebarsWidthRem(viewer.flags.sidebars);

  let body: ReactNode;
  if (error && !document) {
    body = (
      <Center h="100%">
        <Text c="red" role="alert">
          {error || t('viewer.documentError', 'The saved PDF could not be opened.')}
        </Text>
      </Center>
    );
  } else if (!document || !layout) {
    body = <ViewerLoading engineReady={engineReady} />;
  } else {
    body = (
      <div className="vq-page-area" style={{ width: layout.totalWidth, height: layout.totalHeight }}>
        {shown.map((pageIndex) => {
          const slot = layout.slots[pageIndex]!;
          return (
            <PageView
              key={`${document.key}:${pageIndex}`}
              document={document}
              pageIndex={pageIndex}
              top={slot.top}
              left={slot.left}
              width={slot.width}
              height={slot.height}
              scale={scale}
              rotation={rotation}
              marks={marks.get(pageIndex)}
              activeMark={pageIndex === activeMarkPage ? activeMarkIndex : undefined}
              overlay={pageOverlay}
            />
          );
        })}
      </div>
    );
  }

  return (
    <div
      className="vq-viewer"
      data-render-mode={renderMode}
      data-annotations-hidden={annotationsHidden || undefined}
      data-annotating={annotating || undefined}
      aria-busy={swapping || undefined}
    >
      <div
        ref={scroller}
        className="vq-viewer-scroller"
        style={{ marginRight: sidebarsWidth ? `${sidebarsWidth}rem` : 0 }}
        onScroll={onScroll}
        data-testid="viewer-scroller"
        data-panning={isPanning || undefined}
      >
        {body}
      </div>
      <VisuallyHidden role="status" aria-live="polite">
        {announceSwap ? t('viewer.documentUpdated', 'Document updated') : ''}
      </VisuallyHidden>
      {chrome(1) && <ViewerBar />}
      {viewer.flags.isSearchOpen && document && (
        <SearchPanel
          total={search.hits.length}
          active={search.active}
          running={search.running}
          onSearch={(query) => void runSearch(query)}
          onNext={viewer.searchActions.next}
          onPrevious={viewer.searchActions.previous}
          onGoTo={(oneBased) => goToResult(oneBased - 1)}
          onClose={viewer.searchInterfaceActions.close}
        />
      )}
      {sidebarOpen && document && (
        <ThumbnailsPane
          document={document}
          currentPage={currentPage}
          onSelect={(page) => scrollToPage(page, 'auto')}
        />
      )}
      {readAloudDocument && (
        <ReadAloud
          key={readAloudDocument.key}
          document={readAloudDocument}
          currentPage={currentPage}
          onGoToPage={(page) => scrollToPage(page)}
        />
      )}
      {renderSidebars?.({ document, currentPage, goToPage: (page) => scrollToPage(page) })}
      {chrome(2) && (
        <NavigationToolbar
          currentPage={currentPage}
          totalPages={pageCount}
          zoomPercent={publishedPercent ?? zoomPercent}
          isDualPage={spread !== 'none'}
          onGoToPage={(page) => scrollToPage(page)}
          onZoomIn={() => zoomBy(1)}
          onZoomOut={() => zoomBy(-1)}
          onZoomTo={requestZoom}
          narrow={container.width > 0 && container.width < NARROW_VIEWER_PX}
          onToggleDualPage={() => setSpread((mode) => (mode === 'none' && pageCount > 1 ? 'odd' : 'none'))}
          onCycleRenderMode={cycleRenderMode}
        />
      )}
    </div>
  );
}
