// A signing document's pages with marks over them: the participant's own (in
// Place mode a click puts the prepared mark there, in Move mode a mark is
// dragged; corners resize and each mark can be deleted), or, for the owner,
// every participant's marks, read-only.
import { Loader, Text } from '@mantine/core';
import type { PDFDocumentProxy } from 'pdfjs-dist/types/src/display/api';
import type { PageViewport } from 'pdfjs-dist/types/src/display/display_utils';
import { useEffect, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';

import { pdfDocumentManager } from '../../../engines';
import { newAnnotationId } from '../../../viewer/annotation/annotationHistory';
import type { PlacementAction } from '../../../signatures/placementHistory';
import type { SignatureType } from '../../../signatures/types';
import { asRotation, fractionsOfPoints, shownOnTurnedPage } from './boxGeometry';
import type { Mark, ParticipantMark } from './markRules';
import { SignatureBoxes } from './SignatureBoxes';

export type MarkMode = 'place' | 'move';

export interface PreparedMark {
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

function MarkPage({
  document,
  pageIndex,
  marks,
  previews,
  mode,
  prepared,
  onAction,
}: {
  document: PDFDocumentProxy;
  pageIndex: number;
  marks: readonly Mark[];
  previews: readonly ParticipantMark[];
  mode: MarkMode;
  prepared: PreparedMark | null;
  onAction: ((action: PlacementAction<Mark>) => void) | null;
}) {
  const { host, viewport } = usePage(document, pageIndex);
  const editable = onAction !== null;
  const points = viewport ? pageInPoints(viewport) : null;
  const rotation = asRotation(viewport?.rotation ?? 0);

  return (
    <div
      className="vq-mark-page"
      data-page-index={pageIndex}
      style={{ position: 'relative', width: PAGE_WIDTH_PX, flex: 'none', boxShadow: '0 1px 4px #0003' }}
    >
      <div ref={host} className="vq-mark-page-canvas" style={{ minHeight: viewport ? undefined : 200 }} />
      {viewport && points && previews.length > 0 && (
        <SignatureBoxes
          page={{ width: viewport.width, height: viewport.height }}
          readOnly
          boxes={previews.map((mark) => ({
            ...mark,
            ...shownOnTurnedPage(fractionsOfPoints(mark, points), rotation),
          }))}
        />
      )}
      {viewport && points && (editable || marks.length > 0) && (
        <SignatureBoxes
          page={{ width: viewport.width, height: viewport.height }}
          readOnly={!editable}
          placing={editable && mode === 'place' && !!prepared}
          movable={mode === 'move'}
          boxes={marks.map((mark) => ({ ...mark, imageSrc: mark.dataUrl }))}
          onPlace={(box) => {
            if (!prepared) return;
            onAction?.({
              type: 'place',
              item: {
                id: newAnnotationId(),
                pageIndex,
                type: prepared.type,
                dataUrl: prepared.dataUrl,
                page: points,
                rotation,
                ...box,
              },
            });
          }}
          onChange={(id, box) => onAction?.({ type: 'move', id, patch: box })}
          onDelete={(id) => onAction?.({ type: 'remove', id })}
        />
      )}
    </div>
  );
}

/** The page box's own size in points, as if unturned. */
function pageInPoints(viewport: PageViewport) {
  const [left, bottom, right, top] = viewport.viewBox as [number, number, number, number];
  return { width: right - left, height: top - bottom };
}

/**
 * With `onAction` the user's own marks are placed, moved, resized and deleted;
 * without, the pages are only shown, with the participants' marks read-only.
 */
export function MarkPages({
  bytes,
  marks = [],
  previews = [],
  mode = 'place',
  prepared = null,
  onAction = null,
}: {
  bytes: Uint8Array | null;
  marks?: readonly Mark[];
  previews?: readonly ParticipantMark[];
  mode?: MarkMode;
  prepared?: PreparedMark | null;
  onAction?: ((action: PlacementAction<Mark>) => void) | null;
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
          previews={previews.filter((mark) => mark.pageIndex === pageIndex)}
          mode={mode}
          prepared={prepared}
          onAction={onAction}
        />
      ))}
    </div>
  );
}
