import { Progress, Stack, Text } from '@mantine/core';
import { useEffect, useLayoutEffect, useMemo, useRef, useState, type DragEvent } from 'react';
import { useTranslation } from 'react-i18next';

import { filesFromDrop, isFileDrag } from '../../files/drop';
import { editorStore } from '../store/storeInstance';
import type { PageSummary } from '../model/snapshot';
import type { SelectionState } from '../store/selection';
import { useEditorFields, useEditorSelection } from '../store/useEditorState';
import { isPdfFile } from '../workbench/chooseFile';
import { useCompactLayout } from '../panels/compact/useCompactLayout';
import { clampScale } from './deviceScale';
import { FIT_PADDING_COMPACT_PX, firstPageWidth, fitScale, stageWidthSeam } from './fitZoom';
import {
  isMarquee,
  marqueeHits,
  marqueeRect,
  marqueeTargets,
  startsMarquee,
  type ScreenRect,
} from './marquee';
import { PageView } from './PageView';

const DRAW_MARGIN_PX = 800;
const POPULATE_MARGIN_PX = 200;

/** The screen's pixel ratio, read again when the display's resolution changes. */
function usePixelRatio(): number {
  const [ratio, setRatio] = useState(() => window.devicePixelRatio || 1);
  useEffect(() => {
    const query = window.matchMedia?.(`(resolution: ${ratio}dppx)`);
    if (!query) return;
    const changed = () => setRatio(window.devicePixelRatio || 1);
    query.addEventListener('change', changed);
    return () => query.removeEventListener('change', changed);
  }, [ratio]);
  return ratio;
}

/** The pages whose views lie within a margin of the root's visible part, measured now. */
function pagesWithin(root: HTMLElement, margin: number): Set<number> {
  const view = root.getBoundingClientRect();
  const within = new Set<number>();
  root.querySelectorAll<HTMLElement>('.vq-editor-page').forEach((page) => {
    const box = page.getBoundingClientRect();
    if (
      box.bottom >= view.top - margin &&
      box.top <= view.bottom + margin &&
      box.right >= view.left - margin &&
      box.left <= view.right + margin
    )
      within.add(Number(page.dataset.pageIndex));
  });
  return within;
}

/** Indices of the pages whose views lie within a margin of the stage's visible part. */
function usePagesNear(root: HTMLElement | null, margin: number, pageCount: number): ReadonlySet<number> {
  const [near, setNear] = useState<ReadonlySet<number>>(new Set());
  // Measured before the first paint of new pages: the observer's first report comes a frame
  // later, and the first page's drawing would wait for it.
  useLayoutEffect(() => {
    if (!root) return;
    const inside = pagesWithin(root, margin);
    setNear(inside);
    const observer = new IntersectionObserver(
      (entries) => {
        for (const entry of entries) {
          const index = Number((entry.target as HTMLElement).dataset.pageIndex);
          if (entry.isIntersecting) inside.add(index);
          else inside.delete(index);
        }
        setNear(new Set(inside));
      },
      { root, rootMargin: `${margin}px` },
    );
    root.querySelectorAll<HTMLElement>('.vq-editor-page').forEach((page) => observer.observe(page));
    return () => observer.disconnect();
  }, [root, margin, pageCount]);
  return near;
}

/** Publishes the stage's inner width for fitting pages to it, and clears it when the stage goes. */
function useStageWidth(root: HTMLElement | null): number {
  const width = stageWidthSeam.use();
  useEffect(() => {
    if (!root) return;
    const measure = () => stageWidthSeam.set(root.clientWidth);
    measure();
    const observer = new ResizeObserver(measure);
    observer.observe(root);
    return () => {
      observer.disconnect();
      stageWidthSeam.set(0);
    };
  }, [root]);
  return width;
}

/** The pages on which something is selected or highlighted. */
function pagesHolding(pages: readonly PageSummary[], selection: SelectionState): ReadonlySet<number> {
  const held = new Set<number>();
  const runs = new Set(selection.runIds);
  if (selection.highlightedRunId) runs.add(selection.highlightedRunId);
  const images = new Set(selection.imageIds);
  const shapes = new Set(selection.shapeIds);
  if (runs.size + images.size + shapes.size === 0) return held;
  for (const page of pages)
    if (
      page.runs.some((run) => runs.has(run.id)) ||
      page.images.some((image) => images.has(image.id)) ||
      page.shapes.some((shape) => shapes.has(shape.id))
    )
      held.add(page.pageIndex);
  return held;
}

export interface PageStageProps {
  onDropFile: (file: File) => void;
}

/** All pages top to bottom, drawn near the view, with their runs editable in place. */
export function PageStage({ onDropFile }: PageStageProps) {
  const { t } = useTranslation();
  const state = useEditorFields(
    'pages',
    'hasDocument',
    'loading',
    'firstPageRendered',
    'error',
    'progress',
    'renderScale',
    'mode',
    'widthMode',
    'showRulers',
    'guides',
  );
  const selection = useEditorSelection();
  const holding = useMemo(() => pagesHolding(state.pages, selection), [state.pages, selection]);
  const [root, setRoot] = useState<HTMLDivElement | null>(null);
  const pixelRatio = usePixelRatio();
  const near = usePagesNear(root, DRAW_MARGIN_PX, state.pages.length);
  const soon = usePagesNear(root, POPULATE_MARGIN_PX, state.pages.length);
  const compact = useCompactLayout();
  const stageWidth = useStageWidth(root);
  const pageWidth = firstPageWidth(state.pages);
  const drags = useRef(0);
  const [dropping, setDropping] = useState(false);
  const [marquee, setMarquee] = useState<{
    pointer: number;
    additive: boolean;
    rect: ScreenRect;
    x: number;
    y: number;
  } | null>(null);

  useEffect(() => {
    const store = editorStore();
    for (const index of soon) store.ensurePagePopulated(index);
  }, [soon]);

  // A phone shows the page at the stage's width, whatever that becomes.
  useEffect(() => {
    if (!compact) return;
    const fitted = fitScale(stageWidth, pageWidth, FIT_PADDING_COMPACT_PX);
    if (fitted !== null) editorStore().setRenderScale(fitted);
  }, [compact, stageWidth, pageWidth]);

  // Ctrl/Cmd with the wheel zooms; the page must not scroll meanwhile.
  useEffect(() => {
    if (!root) return;
    const wheel = (event: WheelEvent) => {
      if (!(event.ctrlKey || event.metaKey)) return;
      event.preventDefault();
      const store = editorStore();
      store.setRenderScale(clampScale(store.getState().renderScale + (event.deltaY < 0 ? 0.1 : -0.1)));
    };
    root.addEventListener('wheel', wheel, { passive: false });
    return () => root.removeEventListener('wheel', wheel);
  }, [root]);

  const dragEnter = (event: DragEvent) => {
    if (!isFileDrag(event.dataTransfer)) return;
    event.preventDefault();
    drags.current += 1;
    setDropping(true);
  };
  const dragLeave = (event: DragEvent) => {
    if (!isFileDrag(event.dataTransfer)) return;
    drags.current = Math.max(0, drags.current - 1);
    if (drags.current === 0) setDropping(false);
  };
  const drop = (event: DragEvent) => {
    if (!isFileDrag(event.dataTransfer)) return;
    event.preventDefault();
    drags.current = 0;
    setDropping(false);
    // The workspace's own drop handling must not add the file as well.
    event.stopPropagation();
    void filesFromDrop(event.dataTransfer).then((files) => {
      const file = files.find(isPdfFile);
      if (file) onDropFile(file);
    });
  };

  const showOverlay = state.loading || (state.hasDocument && !state.firstPageRendered && !state.error);
  const progress = state.progress;
  const stageText =
    progress?.stage ??
    (state.hasDocument
      ? t('pdfTextEditor.stage.rendering', 'Rendering preview')
      : t('pdfTextEditor.stage.loading', 'Loading document'));

  return (
    <div
      ref={setRoot}
      className="vq-editor-stage"
      data-testid="text-editor-stage"
      style={{ position: 'relative', flex: 1, overflow: 'auto', background: '#e9ecef' }}
      onPointerDown={(event) => {
        if (event.target === event.currentTarget || (event.target as HTMLElement).dataset.stageFill) {
          if (!event.shiftKey) editorStore().selection.clear();
        }
        const mod = event.ctrlKey || event.metaKey;
        if (
          event.button !== 0 ||
          state.mode !== 'select' ||
          !startsMarquee(event.target, { mod, shift: event.shiftKey })
        )
          return;
        if (mod) event.preventDefault();
        event.currentTarget.setPointerCapture?.(event.pointerId);
        setMarquee({
          pointer: event.pointerId,
          additive: event.shiftKey,
          rect: marqueeRect(event.clientX, event.clientY, event.clientX, event.clientY),
          x: event.clientX,
          y: event.clientY,
        });
      }}
      onPointerMove={(event) => {
        if (!marquee || marquee.pointer !== event.pointerId) return;
        setMarquee({ ...marquee, rect: marqueeRect(marquee.x, marquee.y, event.clientX, event.clientY) });
      }}
      onPointerUp={(event) => {
        if (!marquee || marquee.pointer !== event.pointerId) return;
        setMarquee(null);
        const rect = marqueeRect(marquee.x, marquee.y, event.clientX, event.clientY);
        if (!isMarquee(rect)) return;
        const hits = marqueeHits(rect, marqueeTargets(event.currentTarget));
        editorStore().selection.selectMany(hits.runIds, marquee.additive, hits.imageIds, hits.shapeIds);
      }}
      onPointerCancel={() => setMarquee(null)}
      onDragEnter={dragEnter}
      onDragOver={(event) => event.preventDefault()}
      onDragLeave={dragLeave}
      onDrop={drop}
    >
      {!state.hasDocument && !state.loading && (
        <Stack align="center" justify="center" h="100%" gap={4} p="xl">
          <Text fw={600}>{t('pdfTextEditor.stage.empty', 'No document loaded.')}</Text>
          <Text c="dimmed" size="sm">
            {t(
              'pdfTextEditor.stage.emptyHint',
              'Pick a PDF from the Files panel on the left to begin editing.',
            )}
          </Text>
        </Stack>
      )}
      <div
        data-stage-fill="true"
        // As wide as the widest page: a page wider than the stage then scrolls into view on
        // both sides, where centring alone would push its left part out of reach.
        style={{
          display: 'flex',
          flexDirection: 'column',
          alignItems: 'center',
          gap: 16,
          // A phone's page is fitted with 16 px to spare: its margins stay inside that.
          padding: compact ? '16px 4px' : 24,
          width: 'max-content',
          minWidth: '100%',
          boxSizing: 'border-box',
        }}
      >
        {state.pages.map((summary) => (
          <PageView
            key={summary.pageIndex}
            summary={summary}
            scale={state.renderScale}
            pixelRatio={pixelRatio}
            near={near.has(summary.pageIndex)}
            holding={holding.has(summary.pageIndex)}
            selection={selection}
            adding={state.mode === 'addText' ? 'text' : state.mode === 'addTable' ? 'table' : null}
            widthMode={state.widthMode}
            guides={state.showRulers ? state.guides : null}
          />
        ))}
      </div>
      {marquee && isMarquee(marquee.rect) && (
        <div
          className="vq-editor-marquee"
          style={{
            position: 'fixed',
            left: marquee.rect.left,
            top: marquee.rect.top,
            width: marquee.rect.right - marquee.rect.left,
            height: marquee.rect.bottom - marquee.rect.top,
            border: '1px solid #2c7be5',
            background: 'rgba(44, 123, 229, 0.12)',
            pointerEvents: 'none',
            zIndex: 5,
          }}
        />
      )}
      {showOverlay && (
        <div
          className="vq-editor-loading"
          style={{
            position: 'absolute',
            inset: 0,
            display: 'flex',
            alignItems: 'center',
            justifyContent: 'center',
            background: 'rgba(255, 255, 255, 0.7)',
            pointerEvents: 'none',
          }}
        >
          <Stack gap={6} w={280}>
            <Text size="sm">{stageText}</Text>
            <Progress
              aria-label={t('pdfTextEditor.stage.progress', 'Loading progress')}
              value={progress && progress.total > 0 ? (100 * progress.current) / progress.total : 100}
              animated={!progress || progress.total === 0}
            />
            {progress && progress.total > 0 && (
              <Text size="xs" c="dimmed">{`${progress.current} / ${progress.total}`}</Text>
            )}
          </Stack>
        </div>
      )}
      {dropping && (
        <div
          style={{
            position: 'absolute',
            inset: 0,
            display: 'flex',
            flexDirection: 'column',
            alignItems: 'center',
            justifyContent: 'center',
            background: 'rgba(44, 123, 229, 0.12)',
            border: '2px dashed #2c7be5',
            pointerEvents: 'none',
          }}
        >
          <Text fw={600}>{t('pdfTextEditor.stage.drop', 'Drop a PDF to open')}</Text>
          <Text size="sm">
            {t('pdfTextEditor.stage.dropHint', 'Releases on the editor stage replace any open document.')}
          </Text>
        </div>
      )}
    </div>
  );
}
