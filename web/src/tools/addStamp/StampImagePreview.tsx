import { Paper, SegmentedControl, Text } from '@mantine/core';
import { useEffect, useRef, useState, type PointerEvent as ReactPointerEvent } from 'react';
import { useTranslation } from 'react-i18next';

import { usePageImage } from '../shared/usePageImage';
import type { AddStampParameters } from './parameters';
import {
  A4,
  cornerFromPreview,
  gridCorner,
  previewFromCorner,
  resizeAroundCentre,
  rotationTowards,
  stampBoxSize,
  type Point,
  type Size,
} from './stampGeometry';
import { previewPageNumber } from './stampVariables';

const PREVIEW_WIDTH = 260;

interface Props {
  parameters: AddStampParameters;
  file: File | null;
  onParameterChange: <K extends keyof AddStampParameters>(key: K, value: AddStampParameters[K]) => void;
}

/** The stamp picture's URL and proportions, released when the picture changes. */
function useStampPicture(image: File | null): { url: string; aspect: number } | null {
  const [picture, setPicture] = useState<{ url: string; aspect: number } | null>(null);
  useEffect(() => {
    setPicture(null);
    if (!image) return undefined;
    const url = URL.createObjectURL(image);
    let current = true;
    const probe = new Image();
    probe.onload = () =>
      current && setPicture({ url, aspect: probe.naturalWidth / probe.naturalHeight || 1 });
    probe.onerror = () => current && setPicture({ url, aspect: 1 });
    probe.src = url;
    return () => {
      current = false;
      URL.revokeObjectURL(url);
    };
  }, [image]);
  return picture;
}

type Gesture =
  | { kind: 'move'; startX: number; startY: number; left: number; top: number }
  | { kind: 'resize'; startY: number; height: number }
  | { kind: 'rotate'; centre: Point };

/**
 * An image stamp on its page: placed by the grid, or dragged, resized and turned by hand
 * in custom mode. Every gesture writes the same parameters the settings fields show.
 */
export function StampImagePreview({ parameters, file, onParameterChange }: Props) {
  const { t } = useTranslation();
  const pageImage = usePageImage(file, previewPageNumber(parameters.pageNumbers));
  const picture = useStampPicture(parameters.stampImage);
  const pageRef = useRef<HTMLDivElement>(null);
  const gesture = useRef<Gesture | null>(null);

  const page: Size = pageImage ? { width: pageImage.pageWidth, height: pageImage.pageHeight } : A4;
  const scale = PREVIEW_WIDTH / page.width;
  const box = stampBoxSize(parameters.fontSize, picture?.aspect ?? 1);
  const custom = parameters.overrideX !== -1 || parameters.overrideY !== -1;
  const corner: Point = custom
    ? { x: parameters.overrideX, y: parameters.overrideY }
    : gridCorner(parameters.position, parameters.customMargin, box, page);
  const { left, top } = previewFromCorner(corner, scale, box, page);

  const setCorner = (next: Point) => {
    onParameterChange('overrideX', next.x);
    onParameterChange('overrideY', next.y);
  };

  const begin = (event: ReactPointerEvent<HTMLElement>, next: Gesture) => {
    if (!custom) return;
    event.preventDefault();
    event.stopPropagation();
    event.currentTarget.setPointerCapture(event.pointerId);
    gesture.current = next;
  };

  const follow = (event: ReactPointerEvent<HTMLElement>) => {
    const active = gesture.current;
    if (!active) return;
    if (active.kind === 'move') {
      const moved = cornerFromPreview(
        active.left + event.clientX - active.startX,
        active.top + event.clientY - active.startY,
        scale,
        box,
        page,
      );
      setCorner(moved);
    } else if (active.kind === 'resize') {
      const height = Math.max(1, Math.round(active.height + (event.clientY - active.startY) / scale));
      const after = stampBoxSize(height, picture?.aspect ?? 1);
      setCorner(resizeAroundCentre(corner, box, after, page));
      onParameterChange('fontSize', height);
    } else {
      onParameterChange('rotation', rotationTowards(active.centre, { x: event.clientX, y: event.clientY }));
    }
  };

  // The release's own point ends the gesture: a busy browser may drop the last move before it.
  const release = (event: ReactPointerEvent<HTMLElement>) => {
    follow(event);
    gesture.current = null;
  };
  const cancel = () => {
    gesture.current = null;
  };

  const centreOnScreen = (): Point => {
    const rect = pageRef.current?.getBoundingClientRect();
    return {
      x: (rect?.left ?? 0) + left + (box.width * scale) / 2,
      y: (rect?.top ?? 0) + top + (box.height * scale) / 2,
    };
  };

  return (
    <Paper withBorder p="sm" m="sm" data-testid="stamp-image-preview">
      <SegmentedControl
        fullWidth
        size="xs"
        mb="xs"
        value={custom ? 'custom' : 'quick'}
        data={[
          { value: 'quick', label: t('addStamp.quickPosition', 'Quick Position') },
          { value: 'custom', label: t('addStamp.customPosition', 'Custom Position') },
        ]}
        onChange={(value) => {
          // Switching keeps the stamp where it is shown, so nothing jumps.
          if (value === 'custom') setCorner({ x: Math.round(corner.x), y: Math.round(corner.y) });
          else setCorner({ x: -1, y: -1 });
        }}
      />
      <div
        ref={pageRef}
        className="vq-stamp-page"
        data-measured={pageImage !== null}
        style={{
          position: 'relative',
          width: PREVIEW_WIDTH,
          height: page.height * scale,
          background: pageImage ? `center / cover no-repeat url(${pageImage.url})` : 'white',
          border: '1px solid var(--mantine-color-gray-4)',
          overflow: 'hidden',
          touchAction: 'none',
        }}
      >
        <div
          data-testid="stamp-box"
          onPointerDown={(event) =>
            begin(event, { kind: 'move', startX: event.clientX, startY: event.clientY, left, top })
          }
          onPointerMove={follow}
          onPointerUp={release}
          onPointerCancel={cancel}
          style={{
            position: 'absolute',
            left,
            top,
            width: box.width * scale,
            height: box.height * scale,
            transform: `rotate(${-parameters.rotation}deg)`,
            opacity: parameters.opacity / 100,
            outline: custom ? '1px dashed var(--mantine-color-blue-6)' : undefined,
            cursor: custom ? 'move' : 'default',
            background: picture ? `center / contain no-repeat url(${picture.url})` : 'rgba(0,0,0,0.1)',
          }}
        >
          {custom && (
            <>
              <span
                data-testid="stamp-resize"
                aria-label={t('addStamp.resizeHandle', 'Resize stamp')}
                onPointerDown={(event) =>
                  begin(event, { kind: 'resize', startY: event.clientY, height: parameters.fontSize })
                }
                onPointerMove={follow}
                onPointerUp={release}
                onPointerCancel={cancel}
                style={{
                  position: 'absolute',
                  right: -5,
                  bottom: -5,
                  width: 10,
                  height: 10,
                  background: 'var(--mantine-color-blue-6)',
                  cursor: 'nwse-resize',
                }}
              />
              <span
                data-testid="stamp-rotate"
                aria-label={t('addStamp.rotateHandle', 'Rotate stamp')}
                onPointerDown={(event) => begin(event, { kind: 'rotate', centre: centreOnScreen() })}
                onPointerMove={follow}
                onPointerUp={release}
                onPointerCancel={cancel}
                style={{
                  position: 'absolute',
                  left: '50%',
                  top: -16,
                  width: 10,
                  height: 10,
                  marginLeft: -5,
                  borderRadius: '50%',
                  background: 'var(--mantine-color-blue-6)',
                  cursor: 'grab',
                }}
              />
            </>
          )}
        </div>
      </div>
      <Text size="xs" c="dimmed" mt="xs">
        {t('addStamp.preview.note', 'Preview is approximate. Final output may vary due to PDF font metrics.')}
      </Text>
    </Paper>
  );
}
