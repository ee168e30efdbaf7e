import { Button, Loader, Text } from '@mantine/core';
import { memo, useCallback, useEffect, useRef, useState, type CSSProperties } from 'react';
import { useTranslation } from 'react-i18next';

import { pixelContext } from '../../lib/pixelCanvas';
import { InsertTextCommand } from '../commands/insertText';
import type { PageSummary } from '../model/snapshot';
import type { WidthMode } from '../store/editorStore';
import { soleRunId, type SelectionState } from '../store/selection';
import { editorStore } from '../store/storeInstance';
import { deviceScale, rasterSize } from './deviceScale';
import { renderEditorPage } from './renderEditorPage';
import { InsertTableCommand } from '../tables/tableCommands';
import { ObjectHandles } from '../panels/ObjectHandles';
import { AnnotationOutlines } from './AnnotationOutlines';
import type { Guide } from './guides';
import { Rulers } from './Rulers';
import { RunBox } from './RunBox';
import { TableOverlay } from './TableOverlay';
import { pixelToUser, userToPixel } from './runPlacement';
import type { PagePixels } from '../tables/colourSampling';
import { sampleBackground } from './sampleBackground';

/** In "add text" mode a press on the page puts a new text box there and selects it. */
function addTextAt(summary: PageSummary, scale: number, px: number, py: number): void {
  const store = editorStore();
  const context = store.planContext();
  store.setMode('select');
  if (!context) return;
  const point = pixelToUser(summary.display, px, py, scale);
  const command = new InsertTextCommand(context, summary.pageIndex, point.x, point.y, 'New text');
  if (store.dispatch(command) && command.runId) store.selection.selectOne(command.runId);
}

const NEW_TABLE = { width: 360, height: 72, rows: 3, cols: 3 };

/** In "add table" mode a press puts an empty 3 × 3 table there, its top left corner at the press. */
function addTableAt(summary: PageSummary, scale: number, px: number, py: number): void {
  const store = editorStore();
  store.setMode('select');
  const point = pixelToUser(summary.display, px, py, scale);
  const { width, height, rows, cols } = NEW_TABLE;
  store.dispatch(new InsertTableCommand(summary.pageIndex, point.x, point.y, width, height, rows, cols));
}

interface PageViewProps {
  summary: PageSummary;
  scale: number;
  pixelRatio: number;
  /** Within 800 px of the visible part of the stage: the page holds a bitmap. */
  near: boolean;
  /**
   * Holds part of the selection: its boxes stay even far from the view, so typing, find and
   * the inspector keep their run. Other far pages are only their size and placeholder.
   */
  holding: boolean;
  selection: SelectionState;
  /** What a press on the page adds, if anything. */
  adding: 'text' | 'table' | null;
  widthMode: WidthMode;
  /** The guides of every page when rulers are shown, else null. */
  guides: readonly Guide[] | null;
}

interface Drawn {
  key: string;
  image: ImageData;
}

const PLACEHOLDER_STYLE: CSSProperties = {
  position: 'absolute',
  inset: 0,
  display: 'flex',
  alignItems: 'center',
  justifyContent: 'center',
  background: 'repeating-linear-gradient(45deg, #f6f7f9, #f6f7f9 10px, #eceef2 10px, #eceef2 20px)',
};

const drawKey = (summary: PageSummary, width: number, height: number, device: number, retry: number) =>
  [summary.revision, width, height, device.toFixed(4), retry].join(':');

/** One page: its bitmap drawn by the engine when near the view, and its editable runs over it. */
export const PageView = memo(function PageView({
  summary,
  scale,
  pixelRatio,
  near,
  holding,
  selection,
  adding,
  widthMode,
  guides,
}: PageViewProps) {
  const { t } = useTranslation();
  const canvas = useRef<HTMLCanvasElement>(null);
  const drawn = useRef<Drawn | null>(null);
  const [retry, setRetry] = useState(0);
  const [failure, setFailure] = useState<Error | null>(null);
  const [shown, setShown] = useState(false);
  const raster = rasterSize(summary.width, summary.height, scale);
  const device = deviceScale(summary.width, summary.height, scale, pixelRatio);
  const pixelWidth = Math.max(1, Math.round(summary.width * device));
  const pixelHeight = Math.max(1, Math.round(summary.height * device));

  useEffect(() => {
    const target = canvas.current;
    if (!target) return;
    if (!near) {
      // Pages far from the view give their memory back.
      target.width = 0;
      target.height = 0;
      drawn.current = null;
      setShown(false);
      return;
    }
    const key = drawKey(summary, pixelWidth, pixelHeight, device, retry);
    if (drawn.current?.key === key) return;
    const store = editorStore();
    const document = store.document;
    if (!document || document.isDisposed) return;
    const draw = () => {
      try {
        const image = renderEditorPage(
          document,
          summary.pageIndex,
          pixelWidth,
          pixelHeight,
          drawn.current?.image,
        );
        // Setting a canvas's size, even to the same size, clears and reallocates it.
        if (target.width !== pixelWidth) target.width = pixelWidth;
        if (target.height !== pixelHeight) target.height = pixelHeight;
        pixelContext(target)?.putImageData(image, 0, 0);
        drawn.current = { key, image };
        setFailure(null);
        setShown(true);
        if (summary.pageIndex === 0) store.markFirstPageRendered();
      } catch (error) {
        console.error(`[pdf-editor] page ${summary.pageIndex + 1} render failed`, error);
        setFailure(error instanceof Error ? error : new Error(String(error)));
      }
    };
    // A page already shown at this size that changed (an edit) is drawn now, in the frame
    // that shows the edit's boxes; waiting for an animation frame cost the keystroke a whole
    // frame more. New and resized pages wait for one, so the stage is shown first.
    // The document's first page is drawn at once too: until then the stage shows only its
    // loading overlay, and a frame's wait is all the user would gain.
    const previous = drawn.current?.image;
    const resized = !previous || previous.width !== pixelWidth || previous.height !== pixelHeight;
    if (!resized || (summary.pageIndex === 0 && !store.getState().firstPageRendered)) {
      draw();
      return;
    }
    let cancelled = false;
    const frame = requestAnimationFrame(() => {
      if (cancelled || document.isDisposed) return;
      draw();
    });
    return () => {
      cancelled = true;
      cancelAnimationFrame(frame);
    };
  }, [near, summary, pixelWidth, pixelHeight, device, retry]);

  const sample = useCallback(
    (box: { left: number; top: number; width: number; height: number }) => {
      const image = drawn.current?.image;
      if (!image) return null;
      const ratio = image.width / Math.max(1, raster.width);
      return sampleBackground(image.data, image.width, image.height, {
        left: box.left * ratio,
        top: box.top * ratio,
        width: box.width * ratio,
        height: box.height * ratio,
      });
    },
    [raster.width],
  );

  const pixels = useCallback((): PagePixels | null => {
    const image = drawn.current?.image;
    if (!image) return null;
    const deviceScale = (image.width / Math.max(1, raster.width)) * scale;
    return {
      data: image.data,
      width: image.width,
      height: image.height,
      toPixel: (x, y) => userToPixel(summary.display, x, y, deviceScale),
    };
  }, [raster.width, scale, summary.display]);

  const selectedRuns = new Set(selection.runIds);
  const soleRun = soleRunId(selection);
  const boxes = near || holding;
  return (
    <div
      className="vq-editor-page"
      data-page-index={summary.pageIndex}
      data-rendered={shown ? 'true' : 'false'}
      onPointerDown={(event) => {
        if (!adding) {
          if (event.target === event.currentTarget || event.target instanceof HTMLCanvasElement)
            if (!event.shiftKey) editorStore().selection.clear();
          return;
        }
        event.preventDefault();
        const rect = event.currentTarget.getBoundingClientRect();
        const add = adding === 'table' ? addTableAt : addTextAt;
        add(summary, scale, event.clientX - rect.left, event.clientY - rect.top);
      }}
      style={{
        cursor: adding ? 'crosshair' : undefined,
        position: 'relative',
        width: raster.width,
        height: raster.height,
        background: 'white',
        boxShadow: '0 1px 4px rgba(0, 0, 0, 0.25)',
        flex: 'none',
      }}
    >
      <canvas
        ref={canvas}
        aria-hidden
        style={{ position: 'absolute', inset: 0, width: raster.width, height: raster.height }}
      />
      {!shown && !failure && (
        // Plain elements: a hundred of these are drawn at once when a document opens.
        <div className="vq-editor-page-placeholder" style={PLACEHOLDER_STYLE}>
          <span style={{ color: 'var(--mantine-color-dimmed)' }}>
            {t('pdfTextEditor.stage.page', 'Page {{page}}', { page: summary.pageIndex + 1 })}
          </span>
          {near && <Loader size="xs" ml="xs" />}
        </div>
      )}
      {failure && (
        <div
          role="alert"
          style={{
            position: 'absolute',
            inset: 0,
            display: 'flex',
            flexDirection: 'column',
            alignItems: 'center',
            justifyContent: 'center',
            gap: 8,
          }}
        >
          <Text fw={600}>{t('pdfTextEditor.stage.renderFailed', 'Failed to render page')}</Text>
          <Text size="sm" c="dimmed">{`${failure.name}: ${failure.message}`}</Text>
          <Button size="xs" onClick={() => setRetry((count) => count + 1)}>
            {t('pdfTextEditor.stage.retry', 'Retry')}
          </Button>
        </div>
      )}
      {boxes && summary.annotations.length > 0 && (
        <AnnotationOutlines annotations={summary.annotations} display={summary.display} scale={scale} />
      )}
      {boxes && <ObjectHandles summary={summary} scale={scale} selection={selection} />}
      {boxes &&
        summary.runs.map((run) => (
          <RunBox
            key={run.id}
            run={run}
            display={summary.display}
            scale={scale}
            selected={selectedRuns.has(run.id)}
            soleSelected={soleRun === run.id}
            highlighted={selection.highlightedRunId === run.id}
            sampleBackground={sample}
            pageRight={raster.width}
            widthMode={widthMode}
          />
        ))}
      {boxes && <TableOverlay summary={summary} scale={scale} pixels={pixels} />}
      {boxes && guides && (
        <Rulers
          pageIndex={summary.pageIndex}
          widthPt={summary.width}
          heightPt={summary.height}
          scale={scale}
          guides={guides.filter((guide) => guide.pageIndex === summary.pageIndex)}
        />
      )}
    </div>
  );
});
