// One page box: the rendered canvas at the screen's density, the text layer for
// selection, search marks and whatever overlays the viewer stacks on top.
import {
  memo,
  useCallback,
  useEffect,
  useLayoutEffect,
  useMemo,
  useRef,
  useState,
  useSyncExternalStore,
  type ReactNode,
} from 'react';
import type { PDFPageProxy } from 'pdfjs-dist/types/src/display/api';

import { loadPdfjs } from '../../engines';
import type { ViewerDocument } from '../document/ViewerDocument';
import { textLayerContent } from '../engine/pageTextLayer';
import { pageViewport, type PageViewport } from '../engine/pageViewport';
import { drawEnginePicture } from './enginePicture';
import { PageTiles } from './PageTiles';
import { basePictureRatio, needsTiles } from './tilePlan';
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
  /**
   * Where the page stands in line for its picture: 0 in view, 1 below it, 2 above it
   * (see `drawRank`). Changing it never draws the page again.
   */
  drawRank?: number;
}

/** PDF.js's viewport of its page at a scale, with the view's quarter turns added to its own rotation. */
function pdfjsViewportOf(page: PDFPageProxy, scale: number, rotation: number): PageViewport {
  return page.getViewport({ scale, rotation: (page.rotate + rotation * 90) % 360 });
}

/** A picture under way: settles once the canvas holds it, or fails. */
interface Drawing {
  promise: Promise<void>;
  cancel(): void;
}

/**
 * Draws the page into the canvas. The engine draws it unless the editor keeps some of the
 * file's own annotations off the pictures: the engine draws a page's annotations all or
 * none, so PDF.js, which can leave single ones out, draws those pictures.
 */
async function startDrawing(
  document: ViewerDocument,
  pageIndex: number,
  scale: number,
  rotation: number,
  canvas: HTMLCanvasElement,
  ratio: number,
): Promise<Drawing> {
  if (!document.hasHidden) return drawEnginePicture(document, pageIndex, { scale, rotation, ratio }, canvas);
  const [page, pdfjs] = await Promise.all([document.page(pageIndex), loadPdfjs()]);
  const pdfjsViewport = pdfjsViewportOf(page, scale, rotation);
  canvas.width = Math.max(1, Math.floor(pdfjsViewport.width * ratio));
  canvas.height = Math.max(1, Math.floor(pdfjsViewport.height * ratio));
  const task = page.render({
    canvas,
    viewport: pdfjsViewport,
    transform: ratio === 1 ? undefined : [ratio, 0, 0, ratio, 0, 0],
    // The document's storage holds which of its annotations the user keeps off the pictures.
    annotationMode: pdfjs.AnnotationMode.ENABLE_STORAGE,
  });
  return { promise: task.promise, cancel: () => task.cancel() };
}

function PageCanvas({
  document,
  pageIndex,
  scale,
  rotation,
  ratio,
  hiddenVersion,
  onRendered,
  drawRank,
}: {
  document: ViewerDocument;
  pageIndex: number;
  scale: number;
  rotation: number;
  /** Device pixels per CSS pixel of the picture. */
  ratio: number;
  hiddenVersion: number;
  onRendered?: (pageIndex: number) => void;
  drawRank: number;
}) {
  const host = useRef<HTMLDivElement>(null);
  // Read when a turn is given out, so a page scrolled into view while it waits moves up;
  // kept current before the drawing below asks for its turn.
  const rank = useRef(drawRank);
  useLayoutEffect(() => {
    rank.current = drawRank;
  }, [drawRank]);
  // Started as the box is committed, so a page scrolled into view is drawn without
  // waiting for another render of the box or for the browser to paint first.
  useLayoutEffect(() => {
    let cancelled = false;
    let drawing: Drawing | null = null;
    const turn = new AbortController();
    // Background work keeps out of the worker while this page is on its way.
    const arrived = document.announcePicture();
    const taking = document.renderTurn(turn.signal, () => rank.current);
    arrived();
    void taking.then(
      async (endTurn) => {
        if (cancelled || !host.current) {
          endTurn();
          return;
        }
        if (pageIndex === 0) performance.mark('vq-viewer:render-page1');
        const canvas = window.document.createElement('canvas');
        canvas.className = 'vq-page-canvas';
        // Drawn in place but hidden: WebKitGTK draws a canvas in the page faster than a
        // detached one. The old picture stays shown until the new one is complete, so
        // zooming never flashes blank.
        const previous = host.current.querySelector('canvas');
        canvas.style.visibility = 'hidden';
        host.current.appendChild(canvas);
        try {
          drawing = await startDrawing(document, pageIndex, scale, rotation, canvas, ratio);
          if (cancelled) drawing.cancel();
          await drawing.promise;
        } catch {
          canvas.width = 0;
          canvas.remove();
          // A page that cannot be drawn must not hold back what waits for the first picture.
          if (!cancelled) document.noteDrawn();
          return;
        } finally {
          endTurn();
        }
        if (cancelled || !host.current) {
          canvas.width = 0;
          canvas.remove();
          return;
        }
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
      () => undefined,
    );
    return () => {
      cancelled = true;
      arrived();
      turn.abort();
      drawing?.cancel();
    };
  }, [document, pageIndex, scale, rotation, ratio, onRendered, hiddenVersion]);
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
    // waits for. Reading the text is part of that work: read as soon as this page was
    // drawn, it stood in the worker and on the main thread between the pictures of the
    // pages coming next.
    void Promise.all([loadPdfjs(), document.textLayerTurn(turn.signal)]).then(
      async ([pdfjs, endTurn]) => {
        try {
          // A page whose text cannot be read gets no text layer; its turn ends all the same.
          const items = await document.text(pageIndex).catch(() => null);
          if (cancelled || !items) return;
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
    drawRank = 0,
  } = props;
  // A long document's page may be shown before its facts are read (see `PageFacts`): its
  // box holds page 1's size meanwhile, and nothing is drawn in it.
  const known = useSyncExternalStore(document.subscribeFacts, () => document.isKnown(pageIndex));
  useEffect(() => {
    if (!known) document.knownPage(pageIndex).catch(() => undefined);
  }, [document, pageIndex, known]);
  // A new object once the page's own facts replace page 1's.
  const page = document.shownPage(pageIndex);
  const viewport = useMemo(() => pageViewport(page, scale, rotation), [page, scale, rotation]);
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
  const hiddenVersion = useSyncExternalStore(document.subscribeHidden, document.getHiddenVersion);
  // A page too large for one picture is drawn coarser, with the part in view in tiles over
  // it; PDF.js, drawing while the editor keeps annotations off the pictures, draws whole pages.
  const ratio = canvasPixelRatio(viewport.width, viewport.height, window.devicePixelRatio);
  const tiled = !document.hasHidden && needsTiles(viewport.width * ratio, viewport.height * ratio);
  const pictureRatio = tiled ? basePictureRatio(viewport.width, viewport.height, ratio) : ratio;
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
      {known && (
        <PageCanvas
          document={document}
          pageIndex={pageIndex}
          scale={scale}
          rotation={rotation}
          ratio={pictureRatio}
          hiddenVersion={hiddenVersion}
          onRendered={handleRendered}
          drawRank={drawRank}
        />
      )}
      {tiled && pictureDrawn && (
        <PageTiles
          key={`${scale}:${rotation}`}
          document={document}
          pageIndex={pageIndex}
          scale={scale}
          rotation={rotation}
          width={viewport.width}
          height={viewport.height}
          ratio={ratio}
        />
      )}
      {known && marks && marks.length > 0 && (
        <SearchMarks marks={marks} activeMark={activeMark} viewport={viewport} />
      )}
      {pictureDrawn && <TextLayerView document={document} pageIndex={pageIndex} viewport={viewport} />}
      {known && overlay?.(pageIndex, viewport)}
    </div>
  );
}

export const PageView = memo(PageViewInner);
