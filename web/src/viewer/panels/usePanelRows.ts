// A sidebar list that draws only the rows in view: lists read from a file can hold
// thousands of entries, and drawing them all held the window still.
import { useVirtualizer, type VirtualItem } from '@tanstack/react-virtual';
import { useLayoutEffect, useRef, useState, type CSSProperties } from 'react';

export function usePanelRows(
  count: number,
  estimateSize: number,
  /** Changes whenever what stands above the list (notes, forms) may have moved it. */
  layoutKey: string,
) {
  const viewportRef = useRef<HTMLDivElement>(null);
  const listRef = useRef<HTMLUListElement>(null);
  const [listTop, setListTop] = useState(0);
  const virtualizer = useVirtualizer({
    count,
    getScrollElement: () => viewportRef.current,
    estimateSize: () => estimateSize,
    overscan: 8,
    scrollMargin: listTop,
  });
  // Where the list starts within the scrolled area, below what stands above it.
  useLayoutEffect(() => {
    const list = listRef.current;
    const viewport = viewportRef.current;
    if (!list || !viewport) return;
    setListTop(list.getBoundingClientRect().top - viewport.getBoundingClientRect().top + viewport.scrollTop);
  }, [layoutKey, count]);
  const listStyle: CSSProperties = { height: virtualizer.getTotalSize(), position: 'relative' };
  const rowStyle = (row: VirtualItem, style?: CSSProperties): CSSProperties => ({
    position: 'absolute',
    top: 0,
    left: 0,
    right: 0,
    transform: `translateY(${row.start - virtualizer.options.scrollMargin}px)`,
    ...style,
  });
  return { viewportRef, listRef, virtualizer, listStyle, rowStyle };
}
