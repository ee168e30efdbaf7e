// The request's pages with the participant's marks over them: in Place mode a
// click puts the prepared mark there, in Move mode a mark is dragged.
import { Loader, Text } from '@mantine/core';
import type { PDFDocumentProxy } from 'pdfjs-dist/types/src/display/api';
import type { PageViewport } from 'pdfjs-dist/types/src/display/display_utils';
import { useEffect, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';

import { pdfDocumentManager } from '../../../engines';
import { newAnnotationId } from '../../../viewer/annotation/annotationHistory';
import { placeAtClick, screenBox } from '../../../signatures/placementGeometry';
import type { PlacementAction } from '../../../signatures/placementHistory';
import type { Size, SignatureType } from '../../../signatures/types';
import { movedMark, type Mark } from './markRules';

export type MarkMode = 'place' | 'move';

export interface PreparedMark extends Size {
  type: SignatureType;
  dataUrl: string;
}

/** Pages are drawn this wide on screen, whatever their size in points. */
const PAGE_WIDTH_PX = 640;

function useDocument(bytes: Uint8Array | null) {
  const [document, setDocument] = useState<PDFDocumentProxy | null>(null);
  const [failed, setFailed] = useState(false);
  useEffect(() => {
    if (!bytes) return;
    let live = true;
    let opened: PDFDocumentProxy | null = null;
    setFailed(false);
    void pdfDocumentManager.createDocument(bytes).then(
      (value) => {
        opened = value;
        if (live) setDocument(value);
        else void pdfDocumentManager.destroyDocument(value);
      },
      () => live && setFailed(true),
    );
    return () => {
      live = false;
      setDocument(null);
      if (opened) void pdfDocumentManager.destroyDocument(opened);
    };
  }, [bytes]);
  return { document, failed };
}

function usePage(document: PDFDocumentProxy, pageIndex: number) {
  const host = useRef<HTMLDivElement>(null);
  const [viewport, setViewport] = useState<PageViewport | null>(null);
  useEffect(() => {
    let cancelled = false;
    let task: { cancel(): void; promise: Promise<void> } | null = null;
    void document.getPage(pageIndex + 1).then((page) => {
      if (cancelled) return;
      const next = page.getViewport({ scale: PAGE_WIDTH_PX / page.getViewport({ scale: 1 }).width });
      setViewport(next);
      const ratio = Math.max(1, window.devicePixelRatio || 1);
      const canvas = window.document.createElement('canvas');
      canvas.width = Math.floor(next.width * ratio);
      canvas.height = Math.floor(next.height * ratio);
      canvas.style.width = `${next.width}px`;
      canvas.style.display = 'block';
      task = page.render({
        canvas,
        viewport: next,
        transform: ratio === 1 ? undefined : [ratio, 0, 0, ratio, 0, 0],
      });
      task.promise.then(
        () => {
          if (cancelled || !host.current) return;
          host.current.replaceChildren(canvas);
          host.current.dataset.rendered = 'true';
        },
        () => {
          canvas.width = 0;
        },
      );
    });
    return () => {
      cancelled = true;
      task?.cancel();
    };
  }, [document, pageIndex]);
  return { host, viewport };
}

interface Drag {
  id: string;
  start: [number, number];
  now: [number, number];
}

function MarkPage({
  document,
  pageIndex,
  marks,
  mode,
  prepared,
  onAction,
}: {
  document: PDFDocumentProxy;
  pageIndex: number;
  marks: readonly Mark[];
  mode: MarkMode;
  prepared: PreparedMark | null;
  onAction: (action: PlacementAction<Mark>) => void;
}) {
  const { host, viewport } = usePage(document, pageIndex);
  const [drag, setDrag] = useState<Drag | null>(null);
  const placing = mode === 'place' && !!prepared;

  const local = (event: { clientX: number; clientY: number }, layer: HTMLElement): [number, number] => {
    const bounds = layer.getBoundingClientRect();
    return [event.clientX - bounds.left, event.clientY - bounds.top];
  };
  /** Where a mark ends up after the drag so far, in the page's top-left points. */
  const dragged = (mark: Mark, current: Drag, view: PageViewport) => {
    const [x0, y0] = view.convertToPdfPoint(...current.start) as [number, number];
    const [x1, y1] = view.convertToPdfPoint(...current.now) as [number, number];
    const [left, bottom, right, top] = view.viewBox as [number, number, number, number];
    return movedMark(mark, x1 - x0, y0 - y1, { width: right - left, height: top - bottom });
  };

  return (
    <div
      className="vq-mark-page"
      data-page-index={pageIndex}
      style={{ position: 'relative', width: PAGE_WIDTH_PX, flex: 'none', boxShadow: '0 1px 4px #0003' }}
    >
      <div ref={host} className="vq-mark-page-canvas" style={{ minHeight: viewport ? undefined : 200 }} />
      {viewport && (
        <div
          className="vq-mark-layer"
          data-placing={placing || undefined}
          style={{ position: 'absolute', inset: 0, cursor: placing ? 'copy' : undefined }}
          onClick={(event) => {
            if (!placing || !prepared) return;
            const [px, py] = local(event, event.currentTarget);
            const rect = placeAtClick(viewport, px, py, prepared);
            onAction({
              type: 'place',
              item: {
                id: newAnnotationId(),
                pageIndex,
                type: prepared.type,
                dataUrl: prepared.dataUrl,
                ...rect,
              },
            });
          }}
        >
          {marks.map((mark) => {
            const moving = drag?.id === mark.id ? drag : null;
            const shown = moving ? { ...mark, ...dragged(mark, moving, viewport) } : mark;
            return (
              <img
                key={mark.id}
                src={mark.dataUrl}
                alt=""
                draggable={false}
                className="vq-mark"
                data-mark-id={mark.id}
                style={{
                  position: 'absolute',
                  ...screenBox(viewport, shown),
                  outline: '1px dashed var(--mantine-color-blue-5)',
                  cursor: mode === 'move' ? 'move' : undefined,
                  pointerEvents: mode === 'move' ? 'auto' : 'none',
                  touchAction: 'none',
                }}
                onPointerDown={(event) => {
                  if (mode !== 'move') return;
                  const layer = event.currentTarget.parentElement!;
                  event.currentTarget.setPointerCapture(event.pointerId);
                  const point = local(event, layer);
                  setDrag({ id: mark.id, start: point, now: point });
                }}
                onPointerMove={(event) => {
                  if (!moving) return;
                  const point = local(event, event.currentTarget.parentElement!);
                  setDrag({ ...moving, now: point });
                }}
                onPointerUp={(event) => {
                  if (!moving) return;
                  const final = { ...moving, now: local(event, event.currentTarget.parentElement!) };
                  setDrag(null);
                  const patch = dragged(mark, final, viewport);
                  if (patch.x !== mark.x || patch.y !== mark.y)
                    onAction({ type: 'move', id: mark.id, patch });
                }}
                onPointerCancel={() => setDrag(null)}
              />
            );
          })}
        </div>
      )}
    </div>
  );
}

const ignore = () => undefined;

/** Without `onAction` the pages are only shown, with whatever marks they are given. */
export function MarkPages({
  bytes,
  marks = [],
  mode = 'place',
  prepared = null,
  onAction = ignore,
}: {
  bytes: Uint8Array | null;
  marks?: readonly Mark[];
  mode?: MarkMode;
  prepared?: PreparedMark | null;
  onAction?: (action: PlacementAction<Mark>) => void;
}) {
  const { t } = useTranslation();
  const { document, failed } = useDocument(bytes);
  if (failed) return <Text c="red">{t('signing.loadRequestFailed', 'Failed to load sign request')}</Text>;
  if (!document) return <Loader size="sm" />;
  return (
    <div style={{ display: 'flex', flexDirection: 'column', gap: 16 }} data-testid="signing-mark-pages">
      {Array.from({ length: document.numPages }, (_, pageIndex) => (
        <MarkPage
          key={pageIndex}
          document={document}
          pageIndex={pageIndex}
          marks={marks.filter((mark) => mark.pageIndex === pageIndex)}
          mode={mode}
          prepared={prepared}
          onAction={onAction}
        />
      ))}
    </div>
  );
}
