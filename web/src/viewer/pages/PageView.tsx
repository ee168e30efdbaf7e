// One page box: the rendered canvas at the screen's density, the text layer for
// selection, search marks and whatever overlays the viewer stacks on top.
import {
  memo,
  useCallback,
  useEffect,
  useLayoutEffect,
  useRef,
  useState,
  useSyncExternalStore,
  type ReactNode,
} from 'react';
import type { PDFPageProxy } from 'pdfjs-dist/types/src/display/api';
import type { PageViewport } from 'pdfjs-dist/types/src/display/display_utils';

import { loadPdfjs } from '../../engines';
import type { ViewerDocument } from '../document/ViewerDocument';
import { textLayerContent } from '../engine/pageTextLayer';
import type { PdfRect } from './textGeometry';
import { canvasPixelRatio } from './renderScale';

export interface PageViewProps {
  document: ViewerDocument;
  pageIndex: number;
  top: number;
  left: number;
  width: number;
  height: number;
  scale: number;
  rotation: number;
  /** Search hits on this page, and which of them (if any) is the active one. */
  marks?: PdfRect[][];
  activeMark?: number;
  overlay?: (pageIndex: number, viewport: PageViewport) => ReactNode;
  onRendered?: (pageIndex: number) => void;
}

function usePageViewport(document: ViewerDocument, pageIndex: number, scale: number, rotation: number) {
  const [viewport, setViewport] = useState<PageViewport | null>(null);
  useEffect(() => {
    let live = true;
    void document.page(pageIndex).then(
      (page) => {
        if (live) setViewport(viewportOf(page, scale, rotation));
      },
      () => undefined,
    );
    return () => {
      live = false;
    };
  }, [document, pageIndex, scale, rotation]);
  return viewport;
}

/** The page's viewport at a scale, with the view's quarter turns added to its own rotation. */
function viewportOf(page: PDFPageProxy, scale: number, rotation: number): PageViewport {
  return page.getViewport({ scale, rotation: (page.rotate + rotation * 90) % 360 });
}

function PageCanvas({
  document,
  pageIndex,
  scale,
  rotation,
  onRendered,
}: {
  document: ViewerDocument;
  pageIndex: number;
  scale: number;
  rotation: number;
  onRendered?: (pageIndex: number) => void;
}) {
  const host = useRef<HTMLDivElement>(null);
  const hiddenVersion = useSyncExternalStore(document.subscribeHidden, document.getHiddenVersion);
  // Started as the box is committed and straight from the page, not from the viewport the
  // overlays wait for: a page scrolled into view is drawn without waiting for another
  // render of the box or for the browser to paint first.
  useLayoutEffect(() => {
    let cancelled = false;
    let task: { cancel(): void; promise: Promise<void> } | null = null;
    const turn = new AbortController();
    // Background work keeps out of the worker while this page is fetched.
    const arrived = document.announcePicture();
    // The turn is taken once the page is at hand, so a page that fails to load never holds it.
    void Promise.all([document.page(pageIndex), loadPdfjs()])
      .then(([page, pdfjs]) => {
        const taking = document.renderTurn(turn.signal).then((endTurn) => ({ page, pdfjs, endTurn }));
        arrived();
        return taking;
      })
      .then(
        ({ endTurn, page, pdfjs }) => {
          if (cancelled || !host.current) {
            endTurn();
            return;
          }
          if (pageIndex === 0) performance.mark('vq-viewer:render-page1');
          const viewport = viewportOf(page, scale, rotation);
          const ratio = canvasPixelRatio(viewport.width, viewport.height, window.devicePixelRatio);
          const canvas = window.document.createElement('canvas');
          canvas.width = Math.max(1, Math.floor(viewport.width * ratio));
          canvas.height = Math.max(1, Math.floor(viewport.height * ratio));
          canvas.className = 'vq-page-canvas';
          // Drawn in place but hidden: WebKitGTK draws a canvas in the page faster than a
          // detached one. The old picture stays shown until the new one is complete, so
          // zooming never flashes blank.
          const previous = host.current.querySelector('canvas');
          canvas.style.visibility = 'hidden';
          host.current.appendChild(canvas);
          try {
            task = page.render({
              canvas,
              viewport,
              transform: ratio === 1 ? undefined : [ratio, 0, 0, ratio, 0, 0],
              // The document's storage holds which of its annotations the user deleted but has not saved.
              annotationMode:
                hiddenVersion > 0 ? pdfjs.AnnotationMode.ENABLE_STORAGE : pdfjs.AnnotationMode.ENABLE,
            });
          } catch (error) {
            canvas.remove();
            endTurn();
            throw error;
          }
          task.promise.finally(endTurn).then(
            () => {
              if (cancelled || !host.current) return;
              canvas.style.visibility = '';
              if (previous) {
                previous.width = 0;
                previous.remove();
              }
              host.current.dataset.rendered = 'true';
              if (pageIndex === 0) performance.mark('vq-viewer:drawn-page1');
              document.noteDrawn();
              onRendered?.(pageIndex);
            },
            () => {
              canvas.width = 0;
              canvas.remove();
              // A page that cannot be drawn must not hold back what waits for the first picture.
              if (!cancelled) document.noteDrawn();
            },
          );
        },
        () => arrived(),
      );
    return () => {
      cancelled = true;
      arrived();
      turn.abort();
      task?.cancel();
    };
  }, [document, pageIndex, scale, rotation, onRendered, hiddenVersion]);
  useEffect(
    () => () => {
      host.current?.querySelectorAll('canvas').forEach((canvas) => {
        canvas.width = 0;
      });
    },
    [],
  );
  return <div ref={host} className="vq-page-canvas-host" />;
}

function TextLayerView({
  document,
  pageIndex,
  viewport,
}: {
  document: ViewerDocument;
  pageIndex: number;
  viewport: PageViewport;
}) {
  const host = useRef<HTMLDivElement>(null);
  useEffect(() => {
    let layer: { cancel(): void } | null = null;
    let cancelled = false;
    const turn = new AbortController();
    const container = host.current;
    if (!container) return;
    // Pictures go first: a text layer built while the next page is fetched or drawn shares
    // the worker and the main thread with it, and that picture is what a scrolling reader
    // waits for.
    // The turn is taken once the page is at hand, so a page that fails to load never holds it.
    void Promise.all([loadPdfjs(), document.text(pageIndex)])
      .then(([pdfjs, items]) =>
        document.textLayerTurn(turn.signal).then((endTurn) => ({ pdfjs, items, endTurn })),
      )
      .then(
        async ({ pdfjs, items, endTurn }) => {
          try {
            if (cancelled) return;
            const fresh = window.document.createElement('div');
            fresh.className = 'textLayer';
            // The page's runs as search and read-aloud have them, laid out by PDF.js's text layer.
            const textLayer = new pdfjs.TextLayer({
              textContentSource: textLayerContent(items),
              container: fresh,
              viewport,
            });
            layer = textLayer;
            try {
              await textLayer.render();
            } catch {
              return;
            }
            if (cancelled) return;
            const end = window.document.createElement('div');
            end.className = 'endOfContent';
            fresh.appendChild(end);
            container.replaceChildren(fresh);
          } finally {
            endTurn();
          }
        },
        () => undefined,
      );
    return () => {
      cancelled = true;
      turn.abort();
      layer?.cancel();
    };
  }, [document, pageIndex, viewport]);
  return <div ref={host} className="vq-text-layer-host" />;
}

function SearchMarks({
  marks,
  activeMark,
  viewport,
}: {
  marks: PdfRect[][];
  activeMark?: number;
  viewport: PageViewport;
}) {
  return (
    <svg className="vq-search-marks" width={viewport.width} height={viewport.height} aria-hidden="true">
      {marks.map((rects, hit) =>
        rects.map((rect, part) => {
          const [x1, y1, x2, y2] = viewport.convertToViewportRectangle(rect);
          const active = hit === activeMark;
          return (
            <rect
              key={`${hit}-${part}`}
              data-active={active || undefined}
              x={Math.min(x1, x2) - 2}
              y={Math.min(y1, y2) - 2}
              width={Math.abs(x2 - x1) + 4}
              height={Math.abs(y2 - y1) + 4}
              rx={4}
              fill={active ? '#ff6b35' : '#ffff00'}
              fillOpacity={0.4}
              stroke={active ? '#ff6b35' : 'none'}
              strokeWidth={active ? 1 : 0}
            />
          );
        }),
      )}
    </svg>
  );
}

function PageViewInner(props: PageViewProps) {
  const {
    document,
    pageIndex,
    top,
    left,
    width,
    height,
    scale,
    rotation,
    marks,
    activeMark,
    overlay,
    onRendered,
  } = props;
  const viewport = usePageViewport(document, pageIndex, scale, rotation);
  // The text layer waits for the first picture: both ask the same worker, and the picture
  // is what the reader waits for.
  const [pictureDrawn, setPictureDrawn] = useState(false);
  const handleRendered = useCallback(
    (index: number) => {
      setPictureDrawn(true);
      onRendered?.(index);
    },
    [onRendered],
  );
  const turns = (((rotation % 4) + 4) % 4) as 0 | 1 | 2 | 3;
  return (
    <div
      className="vq-page"
      data-page-index={pageIndex}
      data-page-width={Math.round(width)}
      data-page-height={Math.round(height)}
      data-page-rotation={turns}
      style={{ top, left, width, height, ['--total-scale-factor' as string]: scale }}
      onDragOver={(event) => {
        event.preventDefault();
        event.dataTransfer.dropEffect = 'none';
      }}
      onDrop={(event) => event.preventDefault()}
      onContextMenu={(event) => event.preventDefault()}
    >
      <PageCanvas
        document={document}
        pageIndex={pageIndex}
        scale={scale}
        rotation={rotation}
        onRendered={handleRendered}
      />
      {viewport && (
        <>
          {marks && marks.length > 0 && (
            <SearchMarks marks={marks} activeMark={activeMark} viewport={viewport} />
          )}
          {pictureDrawn && <TextLayerView document={document} pageIndex={pageIndex} viewport={viewport} />}
          {overlay?.(pageIndex, viewport)}
        </>
      )}
    </div>
  );
}

export const PageView = memo(PageViewInner);
