import { useVirtualizer } from '@tanstack/react-virtual';
import { useRef, type ReactNode } from 'react';

export const OVERSCAN_ROWS = 3;

interface Props<T> {
  items: readonly T[];
  rowHeight: number;
  /** Items per row (the grid's column count); 1 for a list. */
  columns?: number;
  getKey: (item: T) => string;
  renderItem: (item: T, index: number) => ReactNode;
  label?: string;
  className?: string;
}

/** Renders only the rows in view, with a few beyond each edge. */
export function VirtualRows<T>({
  items,
  rowHeight,
  columns = 1,
  getKey,
  renderItem,
  label,
  className,
}: Props<T>) {
  const scrollRef = useRef<HTMLDivElement>(null);
  const rowCount = Math.ceil(items.length / columns);
  const virtualizer = useVirtualizer({
    count: rowCount,
    getScrollElement: () => scrollRef.current,
    estimateSize: () => rowHeight,
    overscan: OVERSCAN_ROWS,
  });
  return (
    <div ref={scrollRef} className={className} style={{ overflow: 'auto', flex: 1, minHeight: 0 }}>
      <div
        role="list"
        aria-label={label}
        style={{ height: virtualizer.getTotalSize(), position: 'relative' }}
      >
        {virtualizer.getVirtualItems().map((row) => (
          <div
            key={row.key}
            style={{
              position: 'absolute',
              top: 0,
              left: 0,
              right: 0,
              height: row.size,
              transform: `translateY(${row.start}px)`,
              display: 'grid',
              gridTemplateColumns: `repeat(${columns}, minmax(0, 1fr))`,
              gap: columns > 1 ? 12 : 0,
            }}
          >
            {items.slice(row.index * columns, row.index * columns + columns).map((item, offset) => (
              <div role="listitem" key={getKey(item)} style={{ minWidth: 0 }}>
                {renderItem(item, row.index * columns + offset)}
              </div>
            ))}
          </div>
        ))}
      </div>
    </div>
  );
}
