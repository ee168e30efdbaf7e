import { ActionIcon, Button, Group, Tooltip } from '@mantine/core';
import { useState } from 'react';
import { useTranslation } from 'react-i18next';

import type { DisplayTransformData } from '../model/displayTransform';
import type { PageSummary } from '../model/snapshot';
import { editorStore } from '../store/storeInstance';
import type { DetectedTable } from '../tables/detect';
import type { PagePixels } from '../tables/colourSampling';
import { cellRect, coveringCell, tableBounds } from '../tables/editableTable';
import { FillTableCellCommand, ModifyTableCommand, type TableOp } from '../tables/tableCommands';
import { toPixelBox } from './runPlacement';
import { TableHandles, type EditableTableView } from './TableHandles';
import { dispatchTableEdit } from './tableEdit';

interface OverlayProps {
  summary: PageSummary;
  scale: number;
  pixels?: () => PagePixels | null;
}

const ACCENT = '#1c7ed6';

function DetectedOutline({
  table,
  display,
  scale,
}: {
  table: DetectedTable;
  display: DisplayTransformData;
  scale: number;
}) {
  const { t } = useTranslation();
  const box = toPixelBox(display, table.bounds, scale);
  const selectAll = () =>
    editorStore().selection.selectMany([...new Set(table.cells.flatMap((cell) => cell.runIds))]);
  return (
    <div
      className="vq-editor-detected-table"
      data-table-id={table.id}
      style={{
        position: 'absolute',
        ...box,
        border: `1px ${table.pageRuled ? 'solid' : 'dashed'} ${ACCENT}`,
        pointerEvents: 'none',
      }}
    >
      <Group gap={4} style={{ position: 'absolute', top: -24, left: -1, pointerEvents: 'auto' }}>
        <Button
          size="compact-xs"
          variant="light"
          title={t('pdfTextEditor.table.chipTitle', 'Recognized table - click to select all its text')}
          onClick={selectAll}
        >
          {`${table.rows} × ${table.cols}`}
        </Button>
        <Button
          size="compact-xs"
          className="vq-editor-table-edit"
          title={t(
            'pdfTextEditor.table.editTitle',
            'Edit as a table - type in cells, add or remove rows and columns',
          )}
          onClick={() => editorStore().adoptTable(table.pageIndex, table.id)}
        >
          {t('pdfTextEditor.table.edit', 'Edit')}
        </Button>
      </Group>
    </div>
  );
}

/** An empty cell: a small field; leaving it with text fills the cell. */
function EmptyCell({
  table,
  row,
  col,
  display,
  scale,
  pixels,
}: EditableTableView & { row: number; col: number }) {
  const [text, setText] = useState('');
  const box = toPixelBox(display, cellRect(table, row, col), scale);
  const commit = () => {
    const store = editorStore();
    const context = store.planContext();
    if (!context || text.trim() === '') return;
    const command = new FillTableCellCommand(context, table.pageIndex, table.id, row, col, text);
    setText('');
    if (dispatchTableEdit(table, command, pixels) && command.runId) store.selection.selectOne(command.runId);
  };
  return (
    <input
      className="vq-editor-table-cell"
      data-row={row}
      data-col={col}
      value={text}
      onChange={(event) => setText(event.currentTarget.value)}
      onBlur={commit}
      onKeyDown={(event) => {
        event.stopPropagation();
        if (event.key === 'Enter') event.currentTarget.blur();
      }}
      style={{
        position: 'absolute',
        left: box.left + 2,
        top: box.top + 2,
        width: Math.max(8, box.width - 4),
        height: Math.max(8, box.height - 4),
        border: '1px dotted rgba(28, 126, 214, 0.6)',
        background: 'rgba(231, 245, 255, 0.6)',
        fontSize: Math.max(8, box.height * 0.55),
        padding: '0 2px',
        boxSizing: 'border-box',
      }}
    />
  );
}

function EditableOverlay({ table, display, scale, pixels }: EditableTableView) {
  const { t } = useTranslation();
  const box = toPixelBox(display, tableBounds(table), scale);
  const rows = table.rowEdges.length - 1;
  const cols = table.colEdges.length - 1;
  const modify = (op: TableOp, index: number) =>
    dispatchTableEdit(table, new ModifyTableCommand(table.pageIndex, table.id, op, index), pixels);
  return (
    <>
      <div
        className="vq-editor-editable-table"
        data-table-id={table.id}
        style={{ position: 'absolute', ...box, outline: `2px solid ${ACCENT}`, pointerEvents: 'none' }}
      />
      <TableHandles table={table} display={display} scale={scale} pixels={pixels} />
      {table.cellRuns.flatMap((cells, row) =>
        cells.map((run, col) =>
          run === null && !coveringCell(table, row, col) ? (
            <EmptyCell
              key={`${row}:${col}`}
              table={table}
              row={row}
              col={col}
              display={display}
              scale={scale}
              pixels={pixels}
            />
          ) : null,
        ),
      )}
      <Group gap={4} style={{ position: 'absolute', top: box.top + box.height + 4, left: box.left }}>
        <Button size="compact-xs" variant="default" onClick={() => modify('add-row', rows)}>
          {t('pdfTextEditor.table.addRow', 'Add row')}
        </Button>
        <Button
          size="compact-xs"
          variant="default"
          disabled={rows < 2}
          onClick={() => modify('delete-row', rows - 1)}
        >
          {t('pdfTextEditor.table.deleteRow', 'Delete row')}
        </Button>
        <Button size="compact-xs" variant="default" onClick={() => modify('add-col', cols)}>
          {t('pdfTextEditor.table.addColumn', 'Add column')}
        </Button>
        <Button
          size="compact-xs"
          variant="default"
          disabled={cols < 2}
          onClick={() => modify('delete-col', cols - 1)}
        >
          {t('pdfTextEditor.table.deleteColumn', 'Delete column')}
        </Button>
        <Tooltip label={t('pdfTextEditor.table.doneTitle', 'Stop editing this as a table')}>
          <ActionIcon
            variant="filled"
            size="sm"
            w="auto"
            px={6}
            className="vq-editor-table-done"
            onClick={() => editorStore().releaseTable(table.pageIndex, table.id)}
          >
            {t('pdfTextEditor.table.done', 'Done')}
          </ActionIcon>
        </Tooltip>
      </Group>
    </>
  );
}

/** The page's tables over its bitmap: detected ones outlined, the one being edited with its cells and buttons. */
export function TableOverlay({ summary, scale, pixels }: OverlayProps) {
  return (
    <>
      {summary.detectedTables.map((table) => (
        <DetectedOutline key={table.id} table={table} display={summary.display} scale={scale} />
      ))}
      {summary.tables
        .filter((table) => table.editing)
        .map((table) => (
          <EditableOverlay
            key={table.id}
            table={table}
            display={summary.display}
            scale={scale}
            pixels={pixels}
          />
        ))}
    </>
  );
}
