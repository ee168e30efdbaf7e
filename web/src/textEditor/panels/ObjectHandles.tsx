import { useRef, useState, type PointerEvent as ReactPointerEvent } from 'react';
import { useTranslation } from 'react-i18next';

import { SetImageTransformCommand } from '../commands/imageTransform';
import { MoveShapeCommand } from '../commands/moveShape';
import type { PageSummary } from '../model/snapshot';
import { CORNERS, resizedBox, type Corner } from '../stage/cornerResize';
import { dragGuides, snapMoveToGuides } from '../stage/guides';
import { pixelDeltaToUser, pixelToUser, toPixelBox, type PixelBox } from '../stage/runPlacement';
import { editorStore } from '../store/storeInstance';
import type { SelectionState } from '../store/selection';

const MIN_SIDE = 8;
const DRAG_THRESHOLD = 3;

/** A box at least 8 px each side, grown about its centre. */
function grown(box: PixelBox): PixelBox {
  const width = Math.max(MIN_SIDE, box.width);
  const height = Math.max(MIN_SIDE, box.height);
  return {
    left: box.left - (width - box.width) / 2,
    top: box.top - (height - box.height) / 2,
    width,
    height,
  };
}

interface Drag {
  x: number;
  y: number;
  /** The movement as the handle shows it, on a guide when one is near. */
  dx: number;
  dy: number;
  /** How far the pointer went, which decides between a click and a drag. */
  travel: number;
}

interface HandleProps {
  box: PixelBox;
  kind: 'image' | 'shape';
  id: string;
  selected: boolean;
  movable: boolean;
  title?: string;
  onSelect(additive: boolean): void;
  onMoved(dx: number, dy: number): void;
  /** The movement with the box's nearest edge on an alignment guide, when one is near. */
  snap(box: PixelBox, dx: number, dy: number, altKey: boolean): { dx: number; dy: number };
  /** Set for handles with resize corners: the box a corner drag ended with. */
  onResized?(box: PixelBox): void;
}

const GRIP = 8;

/** The four corner grips of a selected or hovered handle; Shift keeps the box's proportions. */
function CornerGrips({
  box,
  onPreview,
  onResized,
  snap,
}: {
  box: PixelBox;
  onPreview(box: PixelBox | null): void;
  onResized(box: PixelBox): void;
  snap: HandleProps['snap'];
}) {
  // The box as the press found it: while dragging, `box` is the preview, already resized.
  const drag = useRef<{ corner: Corner; x: number; y: number; start: PixelBox } | null>(null);
  // The dragged corner lands on a guide near it.
  const resized = (event: ReactPointerEvent, { corner, x, y, start }: NonNullable<typeof drag.current>) => {
    const point = {
      left: corner.endsWith('w') ? start.left : start.left + start.width,
      top: corner.startsWith('n') ? start.top : start.top + start.height,
      width: 0,
      height: 0,
    };
    const { dx, dy } = snap(point, event.clientX - x, event.clientY - y, event.altKey);
    return resizedBox(start, corner, dx, dy, event.shiftKey);
  };
  return CORNERS.map((corner) => (
    <div
      key={corner}
      className="vq-editor-image-corner"
      data-corner={corner}
      onPointerDown={(event) => {
        if (event.button !== 0) return;
        event.stopPropagation();
        event.preventDefault();
        drag.current = { corner, x: event.clientX, y: event.clientY, start: box };
        event.currentTarget.setPointerCapture?.(event.pointerId);
      }}
      onPointerMove={(event) => {
        const current = drag.current;
        if (current) onPreview(resized(event, current));
      }}
      onPointerUp={(event) => {
        const current = drag.current;
        drag.current = null;
        onPreview(null);
        if (current) onResized(resized(event, current));
      }}
      onPointerCancel={() => {
        drag.current = null;
        onPreview(null);
      }}
      style={{
        position: 'absolute',
        left: (corner.endsWith('w') ? box.left : box.left + box.width) - GRIP / 2,
        top: (corner.startsWith('n') ? box.top : box.top + box.height) - GRIP / 2,
        width: GRIP,
        height: GRIP,
        background: 'white',
        border: '1px solid #2c7be5',
        boxSizing: 'border-box',
        cursor: corner === 'nw' || corner === 'se' ? 'nwse-resize' : 'nesw-resize',
        touchAction: 'none',
        zIndex: 3,
      }}
    />
  ));
}

function Handle({
  box,
  kind,
  id,
  selected,
  movable,
  title,
  onSelect,
  onMoved,
  onResized,
  snap,
}: HandleProps) {
  const drag = useRef<Drag | null>(null);
  const [offset, setOffset] = useState<{ dx: number; dy: number } | null>(null);
  const [hover, setHover] = useState(false);
  const [preview, setPreview] = useState<PixelBox | null>(null);
  const shown = grown(preview ?? box);
  /** Where the pointer has taken the drag; a moved box's edge lands on a guide near it. */
  const follow = (current: Drag, event: ReactPointerEvent) => {
    const dx = event.clientX - current.x;
    const dy = event.clientY - current.y;
    current.travel = Math.hypot(dx, dy);
    Object.assign(current, snap(box, dx, dy, event.altKey));
  };
  const end = (event: ReactPointerEvent<HTMLDivElement>) => {
    const done = drag.current;
    drag.current = null;
    setOffset(null);
    if (!done) return;
    event.currentTarget.releasePointerCapture?.(event.pointerId);
    // The release's own point ends the drag: a busy browser may drop the last move before it.
    // A cancelled pointer has no point of its own, so the last move stands.
    if (event.type === 'pointerup' && movable) follow(done, event);
    if (done.travel >= DRAG_THRESHOLD && movable) onMoved(done.dx, done.dy);
  };
  return (
    <>
      <div
        className={`vq-editor-${kind}`}
        data-testid={`text-editor-${kind}`}
        data-id={id}
        data-selected={selected ? 'true' : 'false'}
        title={title}
        onPointerEnter={() => setHover(true)}
        onPointerLeave={() => setHover(false)}
        onPointerDown={(event) => {
          if (event.button !== 0) return;
          event.stopPropagation();
          onSelect(event.shiftKey);
          drag.current = { x: event.clientX, y: event.clientY, dx: 0, dy: 0, travel: 0 };
          event.currentTarget.setPointerCapture?.(event.pointerId);
        }}
        onPointerMove={(event) => {
          const current = drag.current;
          if (!current || !movable) return;
          follow(current, event);
          setOffset({ dx: current.dx, dy: current.dy });
        }}
        onPointerUp={end}
        onPointerCancel={end}
        style={{
          position: 'absolute',
          left: shown.left + (offset?.dx ?? 0),
          top: shown.top + (offset?.dy ?? 0),
          width: shown.width,
          height: shown.height,
          cursor: movable ? 'move' : 'pointer',
          outline: selected ? '2px solid #2c7be5' : hover || offset ? '1px dashed #2c7be5' : undefined,
          touchAction: 'none',
        }}
      />
      {onResized && movable && (selected || hover || preview) && (
        <CornerGrips box={preview ?? box} onPreview={setPreview} onResized={onResized} snap={snap} />
      )}
    </>
  );
}

/** Handles over a page's shapes and images: a click selects, a drag moves. */
export function ObjectHandles({
  summary,
  scale,
  selection,
}: {
  summary: PageSummary;
  scale: number;
  selection: SelectionState;
}) {
  const { t } = useTranslation();
  const store = editorStore();
  const { display, pageIndex } = summary;
  const toUser = (dx: number, dy: number) => pixelDeltaToUser(display, dx, dy, scale);
  const snap = (box: PixelBox, dx: number, dy: number, altKey: boolean) =>
    snapMoveToGuides(dragGuides(store.getState(), altKey), pageIndex, box, dx, dy, scale);
  return (
    <>
      {summary.shapes.map((shape) => (
        <Handle
          key={shape.id}
          kind="shape"
          id={shape.id}
          box={toPixelBox(display, shape.bounds, scale)}
          selected={selection.shapeIds.includes(shape.id)}
          movable={shape.movable}
          title={
            shape.movable
              ? undefined
              : t(
                  'pdfTextEditor.shape.inGroup',
                  'Part of a group in this PDF: it can be deleted but not moved.',
                )
          }
          onSelect={(additive) =>
            additive ? store.selection.toggleShape(shape.id) : store.selection.selectShape(shape.id)
          }
          snap={snap}
          onMoved={(dx, dy) => {
            const move = toUser(dx, dy);
            store.dispatch(new MoveShapeCommand(pageIndex, shape.id, move.x, move.y));
          }}
        />
      ))}
      {summary.images.map((image) => (
        <Handle
          key={image.id}
          kind="image"
          id={image.id}
          box={toPixelBox(display, image.bounds, scale)}
          selected={selection.imageIds.includes(image.id)}
          movable={!image.locked}
          onSelect={(additive) =>
            additive
              ? store.selection.selectMany([], true, [image.id])
              : store.selection.selectImage(image.id)
          }
          snap={snap}
          onResized={(box) => {
            const a = pixelToUser(display, box.left, box.top, scale);
            const b = pixelToUser(display, box.left + box.width, box.top + box.height, scale);
            const next = {
              x: Math.min(a.x, b.x),
              y: Math.min(a.y, b.y),
              width: Math.max(1, Math.abs(b.x - a.x)),
              height: Math.max(1, Math.abs(b.y - a.y)),
            };
            const { x, y, width, height } = image.bounds;
            const moved = [next.x - x, next.y - y, next.width - width, next.height - height];
            if (moved.some((side) => Math.abs(side) > 0.01))
              store.dispatch(new SetImageTransformCommand(pageIndex, image.id, next));
          }}
          onMoved={(dx, dy) => {
            const move = toUser(dx, dy);
            const { x, y, width, height } = image.bounds;
            store.dispatch(
              new SetImageTransformCommand(pageIndex, image.id, {
                x: x + move.x,
                y: y + move.y,
                width,
                height,
              }),
            );
          }}
        />
      ))}
    </>
  );
}
