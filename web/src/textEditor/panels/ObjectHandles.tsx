import { useRef, useState, type PointerEvent as ReactPointerEvent } from 'react';
import { useTranslation } from 'react-i18next';

import { SetImageTransformCommand } from '../commands/imageTransform';
import { MoveShapeCommand } from '../commands/moveShape';
import type { PageSummary } from '../model/snapshot';
import { pixelDeltaToUser, toPixelBox, type PixelBox } from '../stage/runPlacement';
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
  dx: number;
  dy: number;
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
}

function Handle({ box, kind, id, selected, movable, title, onSelect, onMoved }: HandleProps) {
  const drag = useRef<Drag | null>(null);
  const [offset, setOffset] = useState<{ dx: number; dy: number } | null>(null);
  const [hover, setHover] = useState(false);
  const shown = grown(box);
  const end = (event: ReactPointerEvent<HTMLDivElement>) => {
    const done = drag.current;
    drag.current = null;
    setOffset(null);
    if (!done) return;
    event.currentTarget.releasePointerCapture?.(event.pointerId);
    if (Math.hypot(done.dx, done.dy) >= DRAG_THRESHOLD && movable) onMoved(done.dx, done.dy);
  };
  return (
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
        drag.current = { x: event.clientX, y: event.clientY, dx: 0, dy: 0 };
        event.currentTarget.setPointerCapture?.(event.pointerId);
      }}
      onPointerMove={(event) => {
        const current = drag.current;
        if (!current || !movable) return;
        current.dx = event.clientX - current.x;
        current.dy = event.clientY - current.y;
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
