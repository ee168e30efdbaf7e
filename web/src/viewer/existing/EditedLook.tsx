// One of the file's own annotations, moved or restyled and not yet saved: the page
// picture leaves it out, and this draws it as the save will write it.
import { useEffect, useState } from 'react';

import { pixelContext } from '../../lib/pixelCanvas';
import type { ExistingEdit } from '../annotation/annotationHistory';
import type { EditStore } from '../editing/editStore';
import { uprightPlacement } from '../annotation/pageGeometry';
import type { PdfRect } from '../pages/textGeometry';
import type { ExistingAnnotation } from './existingAnnotation';
import { renderEditedLook } from './lookPreview';

function toDataUrl({ width, height, rgba }: { width: number; height: number; rgba: Uint8ClampedArray }) {
  const canvas = document.createElement('canvas');
  canvas.width = width;
  canvas.height = height;
  const context = pixelContext(canvas);
  if (!context) return null;
  context.putImageData(new ImageData(new Uint8ClampedArray(rgba), width, height), 0, 0);
  return canvas.toDataURL('image/png');
}

export function EditedLook({
  store,
  original,
  edit,
  box,
  scale,
  rotation,
}: {
  store: EditStore;
  /** The annotation as read from the bytes, before any edit. */
  original: ExistingAnnotation;
  edit: ExistingEdit;
  /** Where it is drawn now, in page-box pixels (the live bounds while a drag runs). */
  box: { x: number; y: number; width: number; height: number };
  scale: number;
  /** How far the page is shown turned, clockwise in degrees; the picture is drawn upright. */
  rotation: number;
}) {
  const [picture, setPicture] = useState<string | null>(null);
  const look = JSON.stringify([
    edit.rect,
    edit.color,
    edit.fillColor,
    edit.opacity,
    edit.strokeWidth,
    edit.contents,
  ]);
  useEffect(() => {
    let live = true;
    const read = store.readSource;
    if (!read) return;
    // The key stands for the edit; absent fields come back from it as null.
    const [rect, color, fillColor, opacity, strokeWidth, contents] = (JSON.parse(look) as unknown[]).map(
      (value) => value ?? undefined,
    ) as [PdfRect?, string?, string?, number?, number?, string?];
    void read()
      .then((bytes) =>
        renderEditedLook(
          bytes,
          original,
          { rect, color, fillColor, opacity, strokeWidth, contents },
          scale * window.devicePixelRatio,
        ),
      )
      .then(
        (pixels) => {
          if (live) setPicture(pixels ? toDataUrl(pixels) : null);
        },
        (error: unknown) => console.error('[viewer] Could not draw an edited annotation:', error),
      );
    return () => {
      live = false;
    };
  }, [store, original, look, scale]);
  if (!picture) return null;
  return (
    <image
      href={picture}
      {...uprightPlacement(box, rotation)}
      preserveAspectRatio="none"
      data-edited-annotation-id={original.id}
      pointerEvents="none"
    />
  );
}
