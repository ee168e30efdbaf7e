import { useRef, useState, type CSSProperties, type PointerEvent as ReactPointerEvent } from 'react';
import { useTranslation } from 'react-i18next';

import type { DisplayTransformData } from '../model/displayTransform';
import type { PagePixels } from '../tables/colourSampling';
import { tableBounds, type EditableTableSnapshot } from '../tables/editableTable';
import { ResizeTableCommand, type TableResize } from '../tables/tableCommands';
import { pixelDeltaToUser, toPixelBox } from './runPlacement';
import { dispatchTableEdit } from './tableEdit';

const ACCENT = '#1c7ed6';
const GRIP = 10;

interface DragProps {
  className: string;
  title: string;
  style: CSSProperties;
  /** Which way the handle follows the pointer while dragged. */
  follows: 'x' | 'y' | 'both';
  data?: Record<string, number>;
  onDrop: (dx: number, dy: number, alt: boolean) => void;
}

/**
 * A handle dragged with the pointer: it follows the pointer while held and reports
 * the whole movement once, on release, so one drag is one undoable step.
 */
function DragHandle({ className, title, style, follows, data, onDrop }: DragProps) {
  const start = useRef<{ x: number; y: number } | null>(null);
  const [offset, setOffset] = useState({ x: 0, y: 0 });
  const end = (event: ReactPointerEvent, drop: boolean) => {
    const from = start.current;
    start.current = null;
    setOffset({ x: 0, y: 0 });
    if (!from || !drop) return;
    const dx = event.clientX - from.x;
    const dy = event.clientY - from.y;
    if (Math.abs(dx) >= 1 || Math.abs(dy) >= 1) onDrop(dx, dy, event.altKey);
  };
  const dataAttributes = Object.fromEntries(
    Object.entries(data ?? {}).map(([key, value]) => [`data-${key}`, value]),
  );
  return (
    <div
      className={className}
      title={title}
      role="separator"
      {...dataAttributes}
      onPointerDown={(event) => {
        if (event.button !== 0) return;
        event.stopPropagation();
        event.preventDefault();
        event.currentTarget.setPointerCapture?.(event.pointerId);
        start.current = { x: event.clientX, y: event.clientY };
      }}
      onPointerMove={(event) => {
        const from = start.current;
        if (!from) return;
        setOffset({
          x: follows === 'y' ? 0 : event.clientX - from.x,
          y: follows === 'x' ? 0 : event.clientY - from.y,
        });
      }}
      onPointerUp={(event) => end(event, true)}
      onPointerCancel={(event) => end(event, false)}
      style={{
        position: 'absolute',
        zIndex: 3,
        touchAction: 'none',
        marginLeft: offset.x,
        marginTop: offset.y,
        ...style,
      }}
    />
  );
}

/** An editable table drawn over a page shown at `scale`. */
export interface EditableTableView {
  table: EditableTableSnapshot;
  display: DisplayTransformData;
  scale: number;
  /** The page as drawn, for reading a scanned table's colours before its first edit. */
  pixels?: () => PagePixels | null;
}

/** Column and row edge handles, the corner grip that scales the table and the handle that moves it. */
export function TableHandles({ table, display, scale, pixels }: EditableTableView) {
  const { t } = useTranslation();
  const bounds = tableBounds(table);
  const box = toPixelBox(display, bounds, scale);
  const resize = (edit: TableResize) =>
    dispatchTableEdit(table, new ResizeTableCommand(table.pageIndex, table.id, edit), pixels);
  const toUser = (dx: number, dy: number) => pixelDeltaToUser(display, dx, dy, scale);
  const cols = table.colEdges.length - 1;
  const rows = table.rowEdges.length - 1;
  const columnTitle = t(
    'pdfTextEditor.table.columnHandle',
    'Drag to resize this column (Alt: share with the next)',
  );
  const rowTitle = t('pdfTextEditor.table.rowHandle', 'Drag to resize this row (Alt: share with the next)');
  return (
    <>
      {table.colEdges.slice(1).map((edge, i) => {
        const at = toPixelBox(display, { x: edge, y: bounds.y, width: 0, height: bounds.height }, scale);
        return (
          <DragHandle
            key={`col-${i}`}
            className="vq-editor-table-col-handle"
            title={columnTitle}
            follows="x"
            data={{ edge: i + 1 }}
            style={{ left: at.left - 3, top: at.top, width: 6, height: at.height, cursor: 'col-resize' }}
            onDrop={(dx, dy, alt) => {
              const move = toUser(dx, dy).x;
              if (alt && i + 1 < cols) resize({ kind: 'col-edge', index: i + 1, delta: move });
              else resize({ kind: 'col-size', index: i, size: edge - table.colEdges[i]! + move });
            }}
          />
        );
      })}
      {table.rowEdges.slice(1).map((edge, i) => {
        const at = toPixelBox(display, { x: bounds.x, y: edge, width: bounds.width, height: 0 }, scale);
        return (
          <DragHandle
            key={`row-${i}`}
            className="vq-editor-table-row-handle"
            title={rowTitle}
            follows="y"
            data={{ edge: i + 1 }}
            style={{ left: at.left, top: at.top - 3, width: at.width, height: 6, cursor: 'row-resize' }}
            onDrop={(dx, dy, alt) => {
              const move = toUser(dx, dy).y;
              if (alt && i + 1 < rows) resize({ kind: 'row-edge', index: i + 1, delta: move });
              else resize({ kind: 'row-size', index: i, size: table.rowEdges[i]! - edge - move });
            }}
          />
        );
      })}
      <DragHandle
        className="vq-editor-table-scale"
        title={t('pdfTextEditor.table.scaleHandle', 'Drag to resize the whole table')}
        follows="both"
        style={{
          left: box.left + box.width - GRIP / 2,
          top: box.top + box.height - GRIP / 2,
          width: GRIP,
          height: GRIP,
          background: ACCENT,
          cursor: 'nwse-resize',
        }}
        onDrop={(dx, dy) => {
          const move = toUser(dx, dy);
          // Dragged past the opposite corner, the table shrinks to its smallest rather than failing.
          resize({
            kind: 'scale',
            width: Math.max(1, bounds.width + move.x),
            height: Math.max(1, bounds.height - move.y),
          });
        }}
      />
      <DragHandle
        className="vq-editor-table-move"
        title={t('pdfTextEditor.table.moveHandle', 'Drag to move the whole table')}
        follows="both"
        style={{
          left: box.left - GRIP - 2,
          top: box.top - GRIP - 2,
          width: GRIP,
          height: GRIP,
          border: `2px solid ${ACCENT}`,
          background: 'white',
          cursor: 'move',
        }}
        onDrop={(dx, dy) => {
          const move = toUser(dx, dy);
          resize({ kind: 'move', dx: move.x, dy: move.y });
        }}
      />
    </>
  );
}
