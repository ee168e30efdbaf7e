import '../viewer.css';

// The page area of one shown document: renders the view's state (the page boxes near the
// viewport, the bars, search and the sidebars) and hands the user's input to the view.
import { Center, Text, VisuallyHidden } from '@mantine/core';
import {
  useCallback,
  useEffect,
  useLayoutEffect,
  useRef,
  useState,
  useSyncExternalStore,
  type ReactNode,
} from 'react';
import { flushSync } from 'react-dom';
import type { PageViewport } from 'pdfjs-dist/types/src/display/display_utils';
import { useTranslation } from 'react-i18next';

import { usePreferences } from '../../ui/preferences/PreferencesProvider';
import { useViewer, type RenderMode } from '../context/ViewerProvider';
import type { ViewerDocument } from '../document/ViewerDocument';
import { useViewerDocument } from '../document/useViewerDocument';
import { LinkLayer } from '../links/LinkLayer';
import { openSidebarsWidthRem } from '../panels/sidebarStack';
import { ReadAloud, ReadAloudHighlight } from '../readAloud/ReadAloud';
import { PageView } from '../pages/PageView';
import { SearchPanel } from '../search/SearchPanel';
import { SearchController } from '../search/searchController';
import { useSearchMarks } from '../search/useSearchMarks';
import { useTextSelection } from '../selection/useTextSelection';
import { ThumbnailsPane } from '../thumbnails/ThumbnailsPane';
import { useViewState } from '../view/useViewState';
import { ViewController } from '../view/viewController';
import { preferredZoom } from '../zoom/zoomMath';
import { NARROW_VIEWER_PX, NavigationToolbar } from './NavigationToolbar';
import { useViewerEngine } from '../engine/ViewerEngineProvider';
import { ViewerLoading } from './ViewerLoading';
import { printDocument } from '../print/printFrame';
import { useChromeStage, useSwapAnnouncement } from './documentChrome';
import { usePanMode } from './usePanMode';
import { useViewArea } from './useViewArea';
import { useViewerKeys } from './useViewerKeys';
import { drawRank } from '../layout/pageLayout';
import { ViewerBar } from './ViewerBar';

const RENDER_MODES: RenderMode[] = ['normal', 'dark', 'sepia'];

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
  const opened = useViewerDocument(file, contentKey);
  const engineReady = useViewerEngine().status === 'ready';
  const scroller = useRef<HTMLDivElement>(null);
  // Laid out at the preferred zoom from the start: a first layout at another zoom would
  // start page 1's picture only to throw it away.
  const [view] = useState(
    () =>
      new ViewController<ViewerDocument>({
        gap: 3.5 * rootFontSize(),
        level: preferredZoom(preferences.defaultViewerZoom),
      }),
  );
  const [search] = useState(
    () => new SearchController((hit) => view.scrollToPage(hit.pageIndex + 1, 'auto')),
  );
  const {
    document,
    layout,
    scale,
    zoomPercent,
    rotation,
    spread,
    panning,
    currentPage,
    pageCount,
    shown,
    container,
    scrollTop,
  } = useViewState(view);
  const found = useSyncExternalStore(search.subscribe, search.getState);
  const renderMode = (RENDER_MODES as string[]).includes(preferences.pdfRenderMode)
    ? (preferences.pdfRenderMode as RenderMode)
    : 'normal';

  useViewArea(view, scroller);
  useLayoutEffect(
    () => view.setPreferredZoom(preferredZoom(preferences.defaultViewerZoom)),
    [view, preferences.defaultViewerZoom],
  );
  useLayoutEffect(() => view.setDocument(opened.document, rootKey), [view, opened.document, rootKey]);
  // A long document's pages take their own sizes as their facts arrive after the open
  // (any that came before this subscribed too: laying out the same sizes again is nothing).
  useEffect(() => {
    const shown = opened.document;
    if (!shown) return;
    view.pagesResized();
    return shown.subscribeFacts(() => view.pagesResized());
  }, [view, opened.document]);
  // Once a new layout is in the page, the view carries the reader's spot into it.
  useLayoutEffect(() => view.relaid(layout), [view, layout]);
  useEffect(() => onDocument?.(document), [document, onDocument]);
  const announceSwap = useSwapAnnouncement(document);
  const chromeStage = useChromeStage(document);
  const chrome = (stage: number) => (document && chromeStage >= stage ? document : null);
  const readAloudDocument = chrome(3);

  // Checked in the scroll event itself (browsers send one per frame): waiting for another
  // frame first put a frame between a page scrolling into view and its box asking for it.
  // Rendered in the event: the boxes of pages coming into view then ask for their pages at
  // once, not after whatever else is queued on the main thread (text layers, drawing).
  const onScroll = useCallback(() => {
    const element = scroller.current;
    if (element) flushSync(() => view.scrolled(element.scrollTop));
  }, [view]);
  const goToPage = useCallback(
    (page: number, behavior?: ScrollBehavior) => view.scrollToPage(page, behavior),
    [view],
  );

  const isSearchOpen = viewer.flags.isSearchOpen;
  useEffect(() => {
    if (!isSearchOpen) search.clear();
  }, [isSearchOpen, search]);
  useEffect(() => () => search.clear(), [search]);
  const runSearch = (query: string) => {
    if (document) void search.search(document, query);
  };
  const marks = useSearchMarks(document, found.hits, shown);

  // The rest of the viewer drives the shown document through these.
  const { registerBridge } = viewer;
  useEffect(() => {
    if (!document) return;
    registerBridge('view', view);
    registerBridge('print', {
      print: () =>
        void printDocument(document).catch((error: unknown) =>
          console.error('[viewer] Printing failed:', error),
        ),
    });
    return () => {
      registerBridge('view', null);
      registerBridge('print', null);
    };
  }, [document, view, registerBridge]);
  usePanMode(scroller, panning);
  const { selectAll } = useTextSelection(scroller, document);

  const cycleRenderMode = () => {
    const next = RENDER_MODES[(RENDER_MODES.indexOf(renderMode) + 1) % RENDER_MODES.length]!;
    updatePreference('pdfRenderMode', next);
  };

  useViewerKeys({
    scroller,
    zoomIn: () => view.zoomIn(),
    zoomOut: () => view.zoomOut(),
    fitWidth: () => view.requestZoom('fit-width'),
    goTo: (page) => view.goToPage(page),
    currentPage,
    pageCount,
    pageStep: () => view.pageStep(),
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
            onGoToPage={goToPage}
            onDeleteLink={onDeleteLink}
          />
        </>
      ),
    [document, renderOverlay, goToPage, onDeleteLink],
  );

  const activeHit = found.hits[found.active - 1];
  const activeMarkPage = activeHit?.pageIndex;
  const activeMarkIndex = activeHit
    ? found.hits.filter((hit) => hit.pageIndex === activeHit.pageIndex).indexOf(activeHit)
    : -1;
  const sidebarOpen = viewer.flags.sidebars.thumbnails;
  const sidebarsWidth = openSidebarsWidthRem(viewer.flags.sidebars);
  const error = opened.error;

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
              drawRank={drawRank(layout, scrollTop, container.height, pageIndex)}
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
      aria-busy={opened.swapping || undefined}
    >
      <div
        ref={scroller}
        className="vq-viewer-scroller"
        style={{ marginRight: sidebarsWidth ? `${sidebarsWidth}rem` : 0 }}
        onScroll={onScroll}
        data-testid="viewer-scroller"
        data-panning={panning || undefined}
      >
        {body}
      </div>
      <VisuallyHidden role="status" aria-live="polite">
        {announceSwap ? t('viewer.documentUpdated', 'Document updated') : ''}
      </VisuallyHidden>
      {chrome(1) && <ViewerBar />}
      {viewer.flags.isSearchOpen && document && (
        <SearchPanel
          total={found.hits.length}
          active={found.active}
          running={found.running}
          onSearch={runSearch}
          onNext={() => search.next()}
          onPrevious={() => search.previous()}
          onGoTo={(oneBased) => search.goTo(oneBased - 1)}
          onClose={viewer.searchInterfaceActions.close}
        />
      )}
      {sidebarOpen && document && (
        <ThumbnailsPane
          document={document}
          currentPage={currentPage}
          onSelect={(page) => view.scrollToPage(page, 'auto')}
        />
      )}
      {readAloudDocument && (
        <ReadAloud
          key={readAloudDocument.key}
          document={readAloudDocument}
          currentPage={currentPage}
          onGoToPage={goToPage}
        />
      )}
      {renderSidebars?.({ document, currentPage, goToPage })}
      {chrome(2) && (
        <NavigationToolbar
          currentPage={currentPage}
          totalPages={pageCount}
          zoomPercent={zoomPercent}
          isDualPage={spread !== 'none'}
          onGoToPage={goToPage}
          onZoomIn={() => view.zoomIn()}
          onZoomOut={() => view.zoomOut()}
          onZoomTo={(level) => view.requestZoom(level)}
          narrow={container.width > 0 && container.width < NARROW_VIEWER_PX}
          onToggleDualPage={() => view.toggleSpread()}
          onCycleRenderMode={cycleRenderMode}
        />
      )}
    </div>
  );
}
