// The signature boxes over one page: a click places a box, a box is dragged by
// its body and resized by its corners, and each has its delete button. Read-only
// boxes (someone else's marks) are dashed and answer nothing.
import { CloseButton } from '@mantine/core';
import { useState, type MouseEvent as ReactMouseEvent, type PointerEvent as ReactPointerEvent } from 'react';
import { useTranslation } from 'react-i18next';

import {
  CORNERS,
  DEFAULT_BOX_COLOUR,
  movedBox,
  placedBox,
  resizedBox,
  toPixels,
  type Corner,
  type FractionBox,
  type PixelSize,
} from './boxGeometry';

export interface SignatureBox extends FractionBox {
  id: string;
  imageSrc?: string | null;
  colour?: string;
  /** Whose box it is, shown when the pointer rests on it. */
  label?: string;
}

interface Drag {
  id: string;
  grip: Corner | 'body';
  pointerId: number;
  start: [number, number];
  now: [number, number];
}

function dragged(box: FractionBox, drag: Drag, page: PixelSize): FractionBox {
  const dx = drag.now[0] - drag.start[0];
  const dy = drag.now[1] - drag.start[1];
  return drag.grip === 'body' ? movedBox(box, dx, dy, page) : resizedBox(box, drag.grip, dx, dy, page);
}

const HANDLE_PX = 10;

function handleStyle(corner: Corner, colour: string) {
  const half = -HANDLE_PX / 2;
  return {
    position: 'absolute' as const,
    width: HANDLE_PX,
    height: HANDLE_PX,
    background: 'white',
    border: `2px solid ${colour}`,
    boxSizing: 'border-box' as const,
    pointerEvents: 'auto' as const,
    touchAction: 'none',
    cursor: corner === 'nw' || corner === 'se' ? 'nwse-resize' : 'nesw-resize',
    ...(corner.startsWith('n') ? { top: half } : { bottom: half }),
    ...(corner.endsWith('w') ? { left: half } : { right: half }),
  };
}

export function SignatureBoxes({
  page,
  boxes,
  readOnly = false,
  placing = false,
  movable = false,
  onPlace,
  onChange,
  onDelete,
}: {
  /** The page's size on screen, in pixels. */
  page: PixelSize;
  boxes: readonly SignatureBox[];
  readOnly?: boolean;
  /** A click on the page places a new box. */
  placing?: boolean;
  /** Boxes are dragged by their body. */
  movable?: boolean;
  onPlace?: (box: FractionBox) => void;
  /** A drag or resize, once released. */
  onChange?: (id: string, box: FractionBox) => void;
  onDelete?: (id: string) => void;
}) {
  const { t } = useTranslation();
  const [drag, setDrag] = useState<Drag | null>(null);
  const editable = !readOnly;

  const begin = (event: ReactPointerEvent<HTMLElement>, id: string, grip: Drag['grip']) => {
    if (event.button !== 0) return;
    event.stopPropagation();
    event.currentTarget.setPointerCapture(event.pointerId);
    const point: [number, number] = [event.clientX, event.clientY];
    setDrag({ id, grip, pointerId: event.pointerId, start: point, now: point });
  };
  // A corner sits inside the box, whose body follows the pointer too in Move mode: the
  // grip that took the pointer handles it alone, so a resize is committed once.
  const follow = (event: ReactPointerEvent<HTMLElement>) => {
    if (!drag || drag.pointerId !== event.pointerId) return;
    event.stopPropagation();
    setDrag({ ...drag, now: [event.clientX, event.clientY] });
  };
  const release = (event: ReactPointerEvent<HTMLElement>, box: SignatureBox) => {
    if (!drag || drag.pointerId !== event.pointerId) return;
    event.stopPropagation();
    const final = dragged(box, { ...drag, now: [event.clientX, event.clientY] }, page);
    setDrag(null);
    const changed = (['x', 'y', 'width', 'height'] as const).some((key) => final[key] !== box[key]);
    if (changed) onChange?.(box.id, final);
  };
  // A cancelled pointer leaves the box as it was before the drag.
  const cancel = (event: ReactPointerEvent<HTMLElement>) => {
    event.stopPropagation();
    setDrag(null);
  };
  const grip = (box: SignatureBox, which: Drag['grip']) => ({
    onPointerDown: (event: ReactPointerEvent<HTMLElement>) => begin(event, box.id, which),
    onPointerMove: follow,
    onPointerUp: (event: ReactPointerEvent<HTMLElement>) => release(event, box),
    onPointerCancel: cancel,
    // The click that ends a drag is not a click on the page.
    onClick: (event: ReactMouseEvent) => event.stopPropagation(),
  });

  return (
    <div
      className="vq-mark-layer"
      data-placing={(editable && placing) || undefined}
      data-read-only={readOnly || undefined}
      style={{
        position: 'absolute',
        inset: 0,
        cursor: editable && placing ? 'copy' : undefined,
        pointerEvents: readOnly ? 'none' : undefined,
      }}
      onClick={(event) => {
        if (!editable || !placing || !onPlace) return;
        const bounds = event.currentTarget.getBoundingClientRect();
        onPlace(placedBox(event.clientX - bounds.left, event.clientY - bounds.top, page));
      }}
    >
      {boxes.map((box) => {
        const shown = drag?.id === box.id ? dragged(box, drag, page) : box;
        const colour = box.colour ?? DEFAULT_BOX_COLOUR;
        const bodyDrags = editable && movable;
        return (
          <div
            key={box.id}
            className="vq-mark"
            data-mark-id={box.id}
            data-read-only={readOnly || undefined}
            title={box.label}
            style={{
              position: 'absolute',
              ...toPixels(shown, page),
              boxSizing: 'border-box',
              border: `2px ${readOnly ? 'dashed' : 'solid'} ${colour}`,
              cursor: bodyDrags ? 'move' : undefined,
              // Read-only boxes still take the pointer, for their owner's name.
              pointerEvents: bodyDrags || readOnly ? 'auto' : 'none',
              touchAction: 'none',
            }}
            {...(bodyDrags ? grip(box, 'body') : {})}
          >
            {box.imageSrc && (
              <img
                src={box.imageSrc}
                alt=""
                draggable={false}
                style={{ width: '100%', height: '100%', objectFit: 'contain', display: 'block' }}
              />
            )}
            {editable &&
              CORNERS.map((corner) => (
                <div
                  key={corner}
                  className="vq-mark-handle"
                  data-corner={corner}
                  aria-hidden
                  style={handleStyle(corner, colour)}
                  {...grip(box, corner)}
                />
              ))}
            {editable && onDelete && (
              <CloseButton
                size="sm"
                radius="xl"
                variant="filled"
                aria-label={t('signing.marks.delete', 'Delete signature')}
                title={t('signing.marks.delete', 'Delete signature')}
                className="vq-mark-delete"
                style={{
                  position: 'absolute',
                  top: -24,
                  left: '50%',
                  transform: 'translateX(-50%)',
                  pointerEvents: 'auto',
                  background: colour,
                  color: 'white',
                }}
                onPointerDown={(event) => event.stopPropagation()}
                onClick={(event) => {
                  event.stopPropagation();
                  onDelete(box.id);
                }}
              />
            )}
          </div>
        );
      })}
    </div>
  );
}
