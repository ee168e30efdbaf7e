// Where every page box sits in the scroll area, and which pages a scroll position shows.
// Pure, so the virtualisation can be checked without a browser.

export interface PageSize {
  width: number;
  height: number;
}

export interface PageSlot {
  pageIndex: number;
  /** Top-left corner of the box inside the scroll area, in CSS pixels. */
  top: number;
  left: number;
  width: number;
  height: number;
}

export interface PageLayout {
  slots: PageSlot[];
  /** Slots grouped by row (one page, or a spread of two). */
  rows: Array<{ top: number; height: number; pageIndices: number[] }>;
  totalWidth: number;
  totalHeight: number;
}

export interface LayoutOptions {
  scale: number;
  /** Quarter turns the view adds to every page. */
  rotation: number;
  gap: number;
  /** Spread mode: "none" one page per row, "odd" pairs (1,2), (3,4)… */
  spread: 'none' | 'odd';
  /** Width of the scroll area, used to centre narrower rows. */
  containerWidth: number;
}

export function displayedSize(size: PageSize, rotation: number, scale: number): PageSize {
  const sideways = ((rotation % 4) + 4) % 2 === 1;
  const width = (sideways ? size.height : size.width) * scale;
  const height = (sideways ? size.width : size.height) * scale;
  return { width, height };
}

export function computeLayout(sizes: readonly PageSize[], options: LayoutOptions): PageLayout {
  const { scale, rotation, gap, spread, containerWidth } = options;
  const perRow = spread === 'none' ? 1 : 2;
  const slots: PageSlot[] = [];
  const rows: PageLayout['rows'] = [];
  let top = gap;
  let totalWidth = 0;
  for (let first = 0; first < sizes.length; first += perRow) {
    const indices: number[] = [];
    for (let index = first; index < Math.min(first + perRow, sizes.length); index++) indices.push(index);
    const boxes = indices.map((index) => displayedSize(sizes[index]!, rotation, scale));
    const rowWidth = boxes.reduce((sum, box) => sum + box.width, 0) + gap * (boxes.length - 1);
    const rowHeight = Math.max(...boxes.map((box) => box.height));
    totalWidth = Math.max(totalWidth, rowWidth + 2 * gap);
    let left = Math.max(gap, (containerWidth - rowWidth) / 2);
    boxes.forEach((box, position) => {
      slots.push({ pageIndex: indices[position]!, top, left, width: box.width, height: box.height });
      left += box.width + gap;
    });
    rows.push({ top, height: rowHeight, pageIndices: indices });
    top += rowHeight + gap;
  }
  return { slots, rows, totalWidth: Math.max(totalWidth, containerWidth), totalHeight: top };
}

/** Index of the first row whose bottom lies below `offset` (binary search: rows are sorted). */
export function rowAt(layout: PageLayout, offset: number): number {
  const { rows } = layout;
  let low = 0;
  let high = rows.length - 1;
  while (low < high) {
    const middle = (low + high) >> 1;
    const row = rows[middle]!;
    if (row.top + row.height < offset) low = middle + 1;
    else high = middle;
  }
  return Math.max(0, low);
}

/**
 * Pages inside the viewport, widened by `buffer` rows above and `bufferAfter` rows below
 * (as many as above unless given): the ones worth rendering.
 */
export function visiblePages(
  layout: PageLayout,
  scrollTop: number,
  viewportHeight: number,
  buffer = 1,
  bufferAfter = buffer,
): number[] {
  if (layout.rows.length === 0) return [];
  const first = Math.max(0, rowAt(layout, scrollTop) - buffer);
  const lastVisible = rowAt(layout, scrollTop + viewportHeight);
  const last = Math.min(layout.rows.length - 1, lastVisible + bufferAfter);
  const pages: number[] = [];
  for (let row = first; row <= last; row++) pages.push(...layout.rows[row]!.pageIndices);
  return pages;
}

/**
 * The page the user is on: the one covering most of the viewport, the earlier
 * one on a tie; 0-based.
 */
export function currentPageIndex(layout: PageLayout, scrollTop: number, viewportHeight: number): number {
  if (layout.rows.length === 0) return 0;
  const bottom = scrollTop + viewportHeight;
  let best = layout.rows[rowAt(layout, scrollTop)]!.pageIndices[0]!;
  let bestShown = -1;
  for (let row = rowAt(layout, scrollTop); row < layout.rows.length; row++) {
    const { top, height, pageIndices } = layout.rows[row]!;
    if (top > bottom) break;
    const shown = Math.min(bottom, top + height) - Math.max(scrollTop, top);
    if (shown > bestShown) {
      bestShown = shown;
      best = pageIndices[0]!;
    }
  }
  return best;
}

export function slotOf(layout: PageLayout, pageIndex: number): PageSlot | undefined {
  return layout.slots[pageIndex];
}

/** Where the viewport top sits inside its page, so the same spot can be found after a relayout. */
export interface ScrollAnchor {
  pageIndex: number;
  offsetPx: number;
  fraction: number;
}

export function anchorAt(layout: PageLayout, scrollTop: number): ScrollAnchor | null {
  if (layout.rows.length === 0) return null;
  const row = layout.rows[rowAt(layout, scrollTop)]!;
  const pageIndex = row.pageIndices[0]!;
  const offsetPx = scrollTop - row.top;
  return { pageIndex, offsetPx, fraction: row.height > 0 ? offsetPx / row.height : 0 };
}

/**
 * Scroll position for an anchor in a new layout; the fraction serves when the page's height
 * changed. A page the new layout lacks (a version with fewer pages) gives its last page.
 */
export function scrollTopFor(layout: PageLayout, anchor: ScrollAnchor, previousHeight?: number): number {
  const slot = layout.slots[anchor.pageIndex];
  if (!slot) return layout.slots.at(-1)?.top ?? 0;
  const sameHeight = previousHeight === undefined || Math.abs(previousHeight - slot.height) <= 1;
  return slot.top + (sameHeight ? anchor.offsetPx : anchor.fraction * slot.height);
}

/**
 * Where the view goes when a layout replaces another: the same spot of the same page, also
 * for a new version of the document (`sameDocument`); another document starts at its top.
 */
export function carriedScrollTop(
  previous: PageLayout,
  next: PageLayout,
  scrollTop: number,
  sameDocument: boolean,
): number {
  if (!sameDocument) return 0;
  const anchor = anchorAt(previous, scrollTop);
  if (!anchor) return scrollTop;
  return scrollTopFor(next, anchor, previous.slots[anchor.pageIndex]?.height);
}

/**
 * The pages the view mounts and draws: those in view, one row above and two below. Reading
 * goes down, and a page drawn only once it is the next one below was often still being
 * drawn when the reader scrolled to it.
 */
export function shownPages(layout: PageLayout, scrollTop: number, viewportHeight: number): number[] {
  return visiblePages(layout, scrollTop, viewportHeight, 1, 2);
}

/**
 * Where a shown page stands in line for its picture: 0 in the viewport, 1 below it (where
 * reading goes next), 2 above it.
 */
export function drawRank(
  layout: PageLayout,
  scrollTop: number,
  viewportHeight: number,
  pageIndex: number,
): number {
  const slot = layout.slots[pageIndex];
  if (!slot) return 1;
  if (slot.top + slot.height <= scrollTop) return 2;
  return slot.top >= scrollTop + viewportHeight ? 1 : 0;
}

/** What a scroll position shows (the pages drawn and the current page): equal keys render alike. */
export function viewKey(layout: PageLayout, scrollTop: number, viewportHeight: number): string {
  return `${shownPages(layout, scrollTop, viewportHeight).join(',')}|${currentPageIndex(layout, scrollTop, viewportHeight)}`;
}
