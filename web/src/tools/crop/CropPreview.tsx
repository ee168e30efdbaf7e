import { useRef, useState, type PointerEvent } from 'react';

import { dragRect, handleAt, insideThumbnail, NEW_RECT_SIZE, type DragHandle } from './dragRect';
import {
  PREVIEW_BOX,
  pdfToScreen,
  screenToPdf,
  type CropArea,
  type PreviewBounds,
  type ScreenRect,
} from './geometry';

interface Drag {
  handle: DragHandle;
  startX: number;
  startY: number;
  startRect: ScreenRect;
}

/** The page's thumbnail in a 250 px box with the crop rectangle drawn over it and moved by mouse. */
export function CropPreview(props: {
  imageUrl: string;
  bounds: PreviewBounds;
  area: CropArea;
  disabled?: boolean;
  onChange: (area: CropArea) => void;
}) {
  const { bounds } = props;
  const box = useRef<HTMLDivElement>(null);
  const [drag, setDrag] = useState<Drag | null>(null);
  const rect = pdfToScreen(props.area, bounds);

  const pointOf = (event: PointerEvent) => {
    const frame = box.current!.getBoundingClientRect();
    return { x: event.clientX - frame.left, y: event.clientY - frame.top };
  };

  const onPointerDown = (event: PointerEvent<HTMLDivElement>) => {
    if (props.disabled) return;
    const { x, y } = pointOf(event);
    let handle = handleAt(rect, x, y);
    let startRect = rect;
    if (handle === null) {
      if (!insideThumbnail(bounds, x, y)) return;
      startRect = dragRect(
        { left: x, top: y, width: NEW_RECT_SIZE, height: NEW_RECT_SIZE },
        'move',
        0,
        0,
        bounds,
      );
      handle = 'se';
      props.onChange(screenToPdf(startRect, bounds));
    }
    event.currentTarget.setPointerCapture?.(event.pointerId);
    setDrag({ handle, startX: x, startY: y, startRect });
  };

  const onPointerMove = (event: PointerEvent<HTMLDivElement>) => {
    if (!drag) return;
    const { x, y } = pointOf(event);
    props.onChange(
      screenToPdf(dragRect(drag.startRect, drag.handle, x - drag.startX, y - drag.startY, bounds), bounds),
    );
  };

  // The release's own point ends the drag: a busy browser may drop the last move before it.
  const onPointerUp = (event: PointerEvent<HTMLDivElement>) => {
    onPointerMove(event);
    setDrag(null);
  };

  return (
    <div
      ref={box}
      data-testid="crop-preview"
      onPointerDown={onPointerDown}
      onPointerMove={onPointerMove}
      onPointerUp={onPointerUp}
      onPointerCancel={() => setDrag(null)}
      style={{
        position: 'relative',
        width: PREVIEW_BOX,
        height: PREVIEW_BOX,
        touchAction: 'none',
        userSelect: 'none',
      }}
    >
      <img
        src={props.imageUrl}
        alt=""
        draggable={false}
        style={{
          position: 'absolute',
          left: bounds.offsetX,
          top: bounds.offsetY,
          width: bounds.thumbnailWidth,
          height: bounds.thumbnailHeight,
          boxShadow: '0 0 0 1px #999',
        }}
      />
      <div
        data-testid="crop-rect"
        style={{
          position: 'absolute',
          left: rect.left,
          top: rect.top,
          width: rect.width,
          height: rect.height,
          border: '2px solid var(--mantine-color-blue-6)',
          background: 'rgba(34, 139, 230, 0.15)',
          cursor: 'move',
          boxSizing: 'border-box',
        }}
      />
    </div>
  );
}
