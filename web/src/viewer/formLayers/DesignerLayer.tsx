// The form editor over one page: in Create, the page is a drawing surface for the chosen
// field type; in Modify, every field is outlined and can be selected, moved, resized and
// nudged. What the user does is staged in the form context, never written here.
import type { PageViewport } from 'pdfjs-dist/types/src/display/display_utils';
import { useEffect, useRef, useState, type PointerEvent as ReactPointerEvent } from 'react';

import { DEFAULT_SIZES, PENDING_SELECTION_PREFIX, useFormFill, type FormFieldRecord } from '../../forms';
import { applyModification } from '../../forms/designer/effectiveFields';
import { useShortcuts } from '../../services/keyboard/useShortcut';
import {
  changedEnough,
  clampToPage,
  drawnBox,
  nudge,
  resizeBox,
  snap,
  snapGuides,
  snapTargets,
  type Box,
  type Handle,
} from './editorGeometry';
import { pointRectToScreen, screenToPointRect, widgetScreenBox } from './pageGeometry';

const COLOURS = {
  accent: '#2563eb',
  accentFill: 'rgba(37, 99, 235, 0.10)',
  neutral: 'rgba(71, 85, 105, 0.55)',
  neutralFill: 'rgba(71, 85, 105, 0.05)',
  chip: '#475569',
  danger: '#dc2626',
  dangerFill: 'rgba(220, 38, 38, 0.08)',
  guide: '#2563eb',
};
const HANDLES: Handle[] = ['nw', 'n', 'ne', 'e', 'se', 's', 'sw', 'w'];
const HANDLE_SIZE = 9;

interface Outline {
  /** The selection key: the field's name, or the pending prefix and id. */
  key: string;
  label: string;
  box: Box;
  deleted: boolean;
  /** Only a field with one widget can be moved and resized as a whole. */
  single: boolean;
  pendingId: string | null;
}

interface Drag {
  key: string;
  handle: Handle | 'move' | 'draw';
  origin: { x: number; y: number };
  start: Box;
  current: Box;
  pointerId: number;
}

function localPoint(event: ReactPointerEvent<HTMLElement>, layer: HTMLElement | null) {
  const bounds = (layer ?? event.currentTarget).getBoundingClientRect();
  return { x: event.clientX - bounds.left, y: event.clientY - bounds.top };
}

/** Moves the box so its nearest edge or centre meets another field's, per axis. */
function snapMove(box: Box, targets: { xs: number[]; ys: number[] }): Box {
  const axis = (start: number, size: number, lines: number[]) => {
    for (const offset of [0, size / 2, size]) {
      const snapped = snap(start + offset, lines);
      if (snapped !== start + offset) return snapped - offset;
    }
    return start;
  };
  return { ...box, x: axis(box.x, box.width, targets.xs), y: axis(box.y, box.height, targets.ys) };
}

export function DesignerLayer({ pageIndex, viewport }: { pageIndex: number; viewport: PageViewport }) {
  const form = useFormFill();
  const layer = useRef<HTMLDivElement>(null);
  const [drag, setDrag] = useState<Drag | null>(null);
  const page = { width: viewport.width, height: viewport.height };

  const pageFields: FormFieldRecord[] = form.fieldsByPage.get(pageIndex) ?? [];
  const deleted = new Set(form.deletedFieldNames);
  const outlines: Outline[] = [
    ...pageFields.flatMap((field) => {
      const staged = form.modifiedFields.get(field.name);
      const shown = staged ? applyModification(field, staged) : field;
      const widget = shown.widgets.find((candidate) => candidate.pageIndex === pageIndex);
      if (!widget) return [];
      return [
        {
          key: field.name,
          label: field.label || field.name,
          box: widgetScreenBox(viewport, widget),
          deleted: deleted.has(field.name),
          single: field.widgets.length === 1,
          pendingId: null,
        },
      ];
    }),
    ...form.pendingFields
      .filter((field) => field.pageIndex === pageIndex)
      .map((field) => ({
        key: `${PENDING_SELECTION_PREFIX}${field.id}`,
        label: field.label || field.name,
        box: pointRectToScreen(viewport, field),
        deleted: false,
        single: true,
        pendingId: field.id,
      })),
  ];
  const targetsBesides = (key: string | null) =>
    snapTargets(outlines.filter((outline) => outline.key !== key).map((outline) => outline.box));

  const creating = form.mode === 'create' && form.creationType !== null && !form.previewing && !form.saving;
  const modifying = form.mode === 'modify' && !form.saving;
  const selected = outlines.find((outline) => outline.key === form.selectedFieldName) ?? null;

  const commit = (outline: Outline, box: Box) => {
    const rect = screenToPointRect(viewport, box);
    if (outline.pendingId) form.updatePendingField(outline.pendingId, rect);
    else form.stageModification(outline.key, { pageIndex, ...rect });
  };

  // Escape leaves drawing, ends a drag or deselects; arrows nudge the selected field.
  const latest = useRef({ form, selected, drag, page, commit });
  latest.current = { form, selected, drag, page, commit };
  const active = creating || modifying;
  useShortcuts(
    [
      {
        id: 'designer-escape',
        keyTest: (event) => event.key === 'Escape',
        perform: () => {
          const { form: current, drag: dragging } = latest.current;
          if (dragging) setDrag(null);
          else if (current.mode === 'create' && current.creationType) current.setCreationType(null);
          else current.setSelectedField(null);
          // Other layers drop their own half-done things with the same press.
          return false;
        },
      },
      {
        id: 'designer-nudge',
        keyTest: (event) => {
          const { form: current, selected: chosen } = latest.current;
          return (
            current.mode === 'modify' &&
            !!chosen &&
            !chosen.deleted &&
            chosen.single &&
            nudge(chosen.box, event.key, event.shiftKey, latest.current.page) !== null
          );
        },
        perform: (event) => {
          const chosen = latest.current.selected;
          const moved = chosen && nudge(chosen.box, event.key, event.shiftKey, latest.current.page);
          if (!chosen || !moved) return false;
          event.preventDefault();
          latest.current.commit(chosen, moved);
        },
      },
    ],
    active,
  );

  useEffect(() => {
    form.dragActiveRef.current = drag !== null;
  }, [drag, form.dragActiveRef]);

  if (!creating && !modifying && !form.previewing) return null;

  const beginDrag = (event: ReactPointerEvent<HTMLElement>, next: Omit<Drag, 'pointerId' | 'origin'>) => {
    event.stopPropagation();
    event.preventDefault();
    layer.current?.setPointerCapture?.(event.pointerId);
    setDrag({ ...next, origin: localPoint(event, layer.current), pointerId: event.pointerId });
  };

  /** The box the drag has made once the pointer is at `point`. */
  const draggedTo = (drag: Drag, point: { x: number; y: number }): Box => {
    const dx = point.x - drag.origin.x;
    const dy = point.y - drag.origin.y;
    const targets = targetsBesides(drag.key);
    let current: Box;
    if (drag.handle === 'draw') {
      const end = { x: snap(point.x, targets.xs), y: snap(point.y, targets.ys) };
      current = {
        x: Math.min(drag.origin.x, end.x),
        y: Math.min(drag.origin.y, end.y),
        width: Math.abs(end.x - drag.origin.x),
        height: Math.abs(end.y - drag.origin.y),
      };
    } else if (drag.handle === 'move') {
      current = clampToPage(
        snapMove({ ...drag.start, x: drag.start.x + dx, y: drag.start.y + dy }, targets),
        page,
      );
    } else {
      const resized = resizeBox(drag.start, drag.handle, dx, dy, page);
      current = resizeBox(
        drag.start,
        drag.handle,
        dx +
          (drag.handle.includes('w') ? snap(resized.x, targets.xs) - resized.x : 0) +
          (drag.handle.includes('e')
            ? snap(resized.x + resized.width, targets.xs) - resized.x - resized.width
            : 0),
        dy +
          (drag.handle.includes('n') ? snap(resized.y, targets.ys) - resized.y : 0) +
          (drag.handle.includes('s')
            ? snap(resized.y + resized.height, targets.ys) - resized.y - resized.height
            : 0),
        page,
      );
    }
    return current;
  };

  const onPointerMove = (event: ReactPointerEvent<HTMLDivElement>) => {
    if (!drag || event.pointerId !== drag.pointerId) return;
    setDrag({ ...drag, current: draggedTo(drag, localPoint(event, layer.current)) });
  };

  const onPointerUp = (event: ReactPointerEvent<HTMLDivElement>) => {
    if (!drag || event.pointerId !== drag.pointerId) return;
    setDrag(null);
    // The release's own point ends the gesture: a busy browser may drop the last
    // move before it, or the render of that move may not have happened yet.
    const point = localPoint(event, layer.current);
    const current = draggedTo(drag, point);
    if (drag.handle === 'draw') {
      const type = form.creationType;
      if (!type) return;
      const size = DEFAULT_SIZES[type];
      // The drawn rectangle as shown, snapped; a click stays a click.
      const clicked = current.width < 5 && current.height < 5;
      const end = clicked
        ? point
        : {
            x: current.x === drag.origin.x ? current.x + current.width : current.x,
            y: current.y === drag.origin.y ? current.y + current.height : current.y,
          };
      const box = drawnBox(
        drag.origin,
        end,
        { width: size.width * viewport.scale, height: size.height * viewport.scale },
        page,
      );
      const id = form.addPendingField({ type, pageIndex, ...screenToPointRect(viewport, box) });
      form.setSelectedField(`${PENDING_SELECTION_PREFIX}${id}`);
      return;
    }
    const outline = outlines.find((candidate) => candidate.key === drag.key);
    if (outline && changedEnough(drag.start, current)) commit(outline, current);
  };

  const onSurfaceDown = (event: ReactPointerEvent<HTMLDivElement>) => {
    if (event.button !== 0) return;
    if (creating) {
      // A click while a field is selected only deselects.
      if (form.selectedFieldName) {
        event.stopPropagation();
        form.setSelectedField(null);
        return;
      }
      const origin = localPoint(event, layer.current);
      beginDrag(event, {
        key: '',
        handle: 'draw',
        start: { ...origin, width: 0, height: 0 },
        current: { ...origin, width: 0, height: 0 },
      });
      return;
    }
    if (modifying) form.setSelectedField(null);
  };

  return (
    <div
      ref={layer}
      className="vq-designer-layer"
      data-testid="form-designer-layer"
      data-page-index={pageIndex}
      data-mode={creating ? 'create' : modifying ? 'modify' : 'preview'}
      style={{
        position: 'absolute',
        inset: 0,
        zIndex: 15,
        cursor: creating ? 'crosshair' : undefined,
        pointerEvents: creating || modifying ? 'auto' : 'none',
        touchAction: 'none',
      }}
      onPointerDown={onSurfaceDown}
      onPointerMove={onPointerMove}
      onPointerUp={onPointerUp}
      onPointerCancel={() => setDrag(null)}
    >
      {modifying &&
        outlines.map((outline) => {
          const isSelected = outline.key === form.selectedFieldName;
          const box = drag && drag.key === outline.key ? drag.current : outline.box;
          return (
            <div
              key={outline.key}
              data-designer-field={outline.key}
              data-selected={isSelected || undefined}
              style={{
                position: 'absolute',
                left: box.x,
                top: box.y,
                width: box.width,
                height: box.height,
                boxSizing: 'border-box',
                border: outline.deleted
                  ? `1px dashed ${COLOURS.danger}`
                  : isSelected
                    ? `2px solid ${COLOURS.accent}`
                    : `1px solid ${COLOURS.neutral}`,
                background: outline.deleted
                  ? COLOURS.dangerFill
                  : isSelected
                    ? COLOURS.accentFill
                    : COLOURS.neutralFill,
                cursor: outline.deleted ? 'default' : 'move',
              }}
              onPointerDown={(event) => {
                if (event.button !== 0) return;
                event.stopPropagation();
                form.setSelectedField(outline.key);
                if (!outline.deleted && outline.single)
                  beginDrag(event, {
                    key: outline.key,
                    handle: 'move',
                    start: outline.box,
                    current: outline.box,
                  });
              }}
            >
              <span
                style={{
                  position: 'absolute',
                  bottom: '100%',
                  left: -1,
                  padding: '0 4px',
                  borderRadius: 3,
                  background: outline.deleted ? COLOURS.danger : isSelected ? COLOURS.accent : COLOURS.chip,
                  color: '#fff',
                  font: '10px/14px system-ui, sans-serif',
                  whiteSpace: 'nowrap',
                  textDecoration: outline.deleted ? 'line-through' : undefined,
                  pointerEvents: 'none',
                }}
              >
                {outline.label}
              </span>
              {isSelected &&
                !outline.deleted &&
                outline.single &&
                HANDLES.map((handle) => (
                  <span
                    key={handle}
                    data-handle={handle}
                    style={{
                      position: 'absolute',
                      width: HANDLE_SIZE,
                      height: HANDLE_SIZE,
                      background: '#fff',
                      border: `1px solid ${COLOURS.accent}`,
                      boxSizing: 'border-box',
                      left: handle.includes('w')
                        ? -HANDLE_SIZE / 2
                        : handle.includes('e')
                          ? box.width - HANDLE_SIZE / 2
                          : box.width / 2 - HANDLE_SIZE / 2,
                      top: handle.includes('n')
                        ? -HANDLE_SIZE / 2
                        : handle.includes('s')
                          ? box.height - HANDLE_SIZE / 2
                          : box.height / 2 - HANDLE_SIZE / 2,
                      cursor: `${handle}-resize`,
                    }}
                    onPointerDown={(event) => {
                      if (event.button !== 0) return;
                      beginDrag(event, {
                        key: outline.key,
                        handle,
                        start: outline.box,
                        current: outline.box,
                      });
                    }}
                  />
                ))}
            </div>
          );
        })}
      {drag?.handle === 'draw' && (
        <div
          style={{
            position: 'absolute',
            left: drag.current.x,
            top: drag.current.y,
            width: drag.current.width,
            height: drag.current.height,
            border: `1px dashed ${COLOURS.accent}`,
            background: COLOURS.accentFill,
            pointerEvents: 'none',
          }}
        />
      )}
      {drag && <SnapGuides box={drag.current} targets={targetsBesides(drag.key)} />}
      {(creating || form.previewing) &&
        form.pendingFields
          .filter((field) => field.pageIndex === pageIndex)
          .map((field) => {
            const box = pointRectToScreen(viewport, field);
            const isSelected = `${PENDING_SELECTION_PREFIX}${field.id}` === form.selectedFieldName;
            return (
              <div
                key={field.id}
                data-pending-field={field.id}
                style={{
                  position: 'absolute',
                  left: box.x,
                  top: box.y,
                  width: box.width,
                  height: box.height,
                  boxSizing: 'border-box',
                  border: form.previewing
                    ? `1px solid ${COLOURS.neutral}`
                    : `${isSelected ? 2 : 1}px solid ${COLOURS.accent}`,
                  background: form.previewing ? '#fff' : COLOURS.accentFill,
                  color: '#6b7280',
                  overflow: 'hidden',
                  font: `${Math.max(6, Math.min(box.height * 0.6, 14))}px Helvetica, Arial, sans-serif`,
                  pointerEvents: 'none',
                }}
              >
                {form.previewing && <PendingPreview field={field} />}
              </div>
            );
          })}
    </div>
  );
}

/** Full-length lines wherever the dragged box meets another field's edge or centre. */
function SnapGuides({ box, targets }: { box: Box; targets: { xs: number[]; ys: number[] } }) {
  const guides = snapGuides(box, targets);
  const line = { position: 'absolute' as const, background: COLOURS.guide, pointerEvents: 'none' as const };
  return (
    <>
      {guides.xs.map((x) => (
        <div
          key={`x${x}`}
          data-snap-guide="vertical"
          style={{ ...line, left: x, top: 0, bottom: 0, width: 1 }}
        />
      ))}
      {guides.ys.map((y) => (
        <div
          key={`y${y}`}
          data-snap-guide="horizontal"
          style={{ ...line, top: y, left: 0, right: 0, height: 1 }}
        />
      ))}
    </>
  );
}

function PendingPreview({ field }: { field: { type: string; options?: string[]; defaultValue?: string } }) {
  const options = field.options ?? [];
  if (field.type === 'radio')
    return (
      <div
        style={{ display: 'flex', flexDirection: 'column', height: '100%', justifyContent: 'space-around' }}
      >
        {options.map((option) => (
          <span key={option} style={{ display: 'flex', alignItems: 'center', gap: 4 }}>
            <span
              style={{ width: '0.8em', height: '0.8em', borderRadius: '50%', border: '1px solid #6b7280' }}
            />
            {option}
          </span>
        ))}
      </div>
    );
  return <span style={{ padding: '0 2px' }}>{field.defaultValue || options[0] || ''}</span>;
}
