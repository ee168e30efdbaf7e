// A CSV or TSV file as a table: sortable columns, rows drawn only near the view.
import { Group, Text, UnstyledButton } from '@mantine/core';
import { useVirtualizer } from '@tanstack/react-virtual';
import { useMemo, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';

import { formatSize } from '../portfolio/memberKinds';
import { parseTable, sortRows } from './previewKind';

const ROW_HEIGHT = 28;

export function TablePreview({
  text,
  delimiter,
  size,
}: {
  text: string;
  delimiter: ',' | '\t';
  size: number;
}) {
  const { t } = useTranslation();
  const table = useMemo(() => parseTable(text, delimiter), [text, delimiter]);
  const [sort, setSort] = useState<{ column: number; direction: 'asc' | 'desc' } | null>(null);
  const rows = useMemo(
    () => (sort ? sortRows(table.rows, sort.column, sort.direction) : table.rows),
    [table.rows, sort],
  );
  const scroller = useRef<HTMLDivElement>(null);
  const virtual = useVirtualizer({
    count: rows.length,
    getScrollElement: () => scroller.current,
    estimateSize: () => ROW_HEIGHT,
    overscan: 12,
  });
  const columns = Array.from({ length: table.columns }, (_, index) => index);
  const template = `repeat(${Math.max(1, table.columns)}, minmax(8rem, 1fr))`;
  return (
    <div className="vq-preview-table">
      <Group gap="md" mb={6}>
        <Text size="xs" c="dimmed" data-testid="table-counts">
          {t('viewer.preview.tableCounts', '{{rows}} rows · {{columns}} columns · {{size}}', {
            rows: table.rows.length,
            columns: table.columns,
            size: formatSize(size),
          })}
        </Text>
      </Group>
      <div ref={scroller} className="vq-preview-table-scroll" role="table">
        <div
          className="vq-preview-table-row vq-preview-table-head"
          role="row"
          style={{ gridTemplateColumns: template }}
        >
          {columns.map((column) => (
            <UnstyledButton
              key={column}
              role="columnheader"
              aria-sort={
                sort?.column === column ? (sort.direction === 'asc' ? 'ascending' : 'descending') : 'none'
              }
              onClick={() =>
                setSort((current) =>
                  current?.column === column && current.direction === 'asc'
                    ? { column, direction: 'desc' }
                    : { column, direction: 'asc' },
                )
              }
            >
              {table.header[column] ?? ''}
              {sort?.column === column ? (sort.direction === 'asc' ? ' ▲' : ' ▼') : ''}
            </UnstyledButton>
          ))}
        </div>
        <div style={{ height: virtual.getTotalSize(), position: 'relative' }}>
          {virtual.getVirtualItems().map((item) => (
            <div
              key={item.key}
              role="row"
              className="vq-preview-table-row"
              style={{
                gridTemplateColumns: template,
                transform: `translateY(${item.start}px)`,
                height: ROW_HEIGHT,
              }}
            >
              {columns.map((column) => (
                <span key={column} role="cell">
                  {rows[item.index]?.[column] ?? ''}
                </span>
              ))}
            </div>
          ))}
        </div>
      </div>
    </div>
  );
}
