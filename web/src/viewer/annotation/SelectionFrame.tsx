// The frame around the selected annotation: dragging its body moves the annotation,
// dragging a corner resizes it. The new bounds are committed once, on release, so a
// drag is one undo step.
import { useRef, useState, type PointerEvent as ReactPointerEvent } from 'react';
import type { PageViewport } from 'pdfjs-dist/types/src/display/display_utils';

import type { PdfRect } from '../pages/textGeometry';
import { pdfToBox } from './pageGeometry';
import { dragRect, type Grip } from './reshape';

const HANDLE = 8;
/** Pointer travel, in pixels, before a press counts as a drag rather than a click. */
const DRAG_THRESHOLD = 2;

interface Drag {
  grip: Grip;
  pointerId: number;
  start: [number, number];
  startClient: { x: number; y: number };
  moved: boolean;
}

export function SelectionFrame({
  rect,
  viewport,
  resizable,
  onChange,
  onLive,
}: {
  rect: PdfRect;
  viewport: PageViewport;
  resizable: boolean;
  onChange: (rect: PdfRect) => void;
  /** The bounds while a drag runs (null when it ends), for drawing the annotation along. */
  onLive?: (rect: PdfRect | null) => void;
}) {
  const drag = useRef<Drag | null>(null);
  const [live, setLive] = useState<PdfRect | null>(null);
  const shown = live ?? rect;
  const box = pdfToBox(viewport, shown);
  const page = viewport.viewBox as PdfRect;

  const pdfPoint = (event: ReactPointerEvent) => {
    const svg = (event.currentTarget as SVGElement).ownerSVGElement ?? (event.currentTarget as SVGSVGElement);
    const bounds = svg.getBoundingClientRect();
    return viewport.convertToPdfPoint(event.clientX - bounds.left, event.clientY - bounds.top) as [
      number,
      number,
    ];
  };

  const begin = (grip: Grip) => (event: ReactPointerEvent) => {
    if (event.button !== 0) return;
    event.stopPropagation();
    event.preventDefault();
    (event.currentTarget as Element).setPointerCapture(event.pointerId);
    drag.current = {
      grip,
      pointerId: event.pointerId,
      start: pdfPoint(event),
      startClient: { x: event.clientX, y: event.clientY },
      moved: false,
    };
  };

  const next = (event: ReactPointerEvent): PdfRect | null => {
    const current = drag.current;
    if (!current || current.pointerId !== event.pointerId) return null;
    if (
      !current.moved &&
      Math.hypot(event.clientX - current.startClient.x, event.clientY - current.startClient.y) <
        DRAG_THRESHOLD
    )
      return null;
    current.moved = true;
    const [x, y] = pdfPoint(event);
    return dragRect(rect, current.grip, x - current.start[0], y - current.start[1], page);
  };

  const move = (event: ReactPointerEvent) => {
    const moved = next(event);
    if (!moved) return;
    setLive(moved);
    onLive?.(moved);
  };

  const end = (event: ReactPointerEvent) => {
    const moved = next(event) ?? live;
    const wasDrag = drag.current?.moved;
    drag.current = null;
    setLive(null);
    onLive?.(null);
    if (wasDrag && moved && moved.some((value, index) => Math.abs(value - rect[index]!) > 0.01))
      onChange(moved);
  };

  const cancel = () => {
    drag.current = null;
    setLive(null);
    onLive?.(null);
  };

  const handlers = (grip: Grip) => ({
    onPointerDown: begin(grip),
    onPointerMove: move,
    onPointerUp: end,
    onPointerCancel: cancel,
  });

  const corners: Array<[Grip, number, number]> = [
    ['nw', box.x, box.y],
    ['ne', box.x + box.width, box.y],
    ['sw', box.x, box.y + box.height],
    ['se', box.x + box.width, box.y + box.height],
  ];
  return (
    <g className="vq-selection-frame" data-dragging={live ? true : undefined}>
      <rect
        x={box.x - 3}
        y={box.y - 3}
        width={box.width + 6}
        height={box.height + 6}
        fill={live ? 'rgba(34, 139, 230, 0.08)' : 'transparent'}
        stroke="#228be6"
        strokeDasharray="4 3"
        data-grip="move"
        style={{ cursor: 'move' }}
        {...handlers('move')}
      />
      {resizable &&
        corners.map(([grip, x, y]) => (
          <rect
            key={grip}
            x={x - HANDLE / 2}
            y={y - HANDLE / 2}
            width={HANDLE}
            height={HANDLE}
            fill="#ffffff"
            stroke="#228be6"
            data-grip={grip}
            style={{ cursor: `${grip}-resize` }}
            {...handlers(grip)}
          />
        ))}
    </g>
  );
}
