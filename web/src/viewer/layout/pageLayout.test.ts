// @vitest-environment node
import { describe, expect, it } from 'vitest';

import {
  anchorAt,
  carriedScrollTop,
  computeLayout,
  currentPageIndex,
  drawRank,
  scrollTopFor,
  shownPages,
  viewKey,
  visiblePages,
} from './pageLayout';

const letter = { width: 600, height: 800 };
const pages = (count: number) => Array.from({ length: count }, () => letter);
const options = { scale: 1, rotation: 0, gap: 10, spread: 'none' as const, containerWidth: 1000 };

describe('page layout', () => {
  it('stacks pages with gaps and centres them', () => {
    const layout = computeLayout(pages(3), options);
    expect(layout.slots.map((slot) => [slot.top, slot.left])).toEqual([
      [10, 200],
      [820, 200],
      [1630, 200],
    ]);
    expect(layout.totalHeight).toBe(2440);
  });

  it('turns sideways pages and pairs spreads, a lone last page in its own row', () => {
    const sideways = computeLayout(pages(1), { ...options, rotation: 1, scale: 0.5 });
    expect([sideways.slots[0]!.width, sideways.slots[0]!.height]).toEqual([400, 300]);
    const spread = computeLayout(pages(3), { ...options, spread: 'odd' });
    expect(spread.rows.map((row) => row.pageIndices)).toEqual([[0, 1], [2]]);
    expect(spread.slots[1]!.left - spread.slots[0]!.left).toBe(610);
  });

  it('mixed sizes keep each row as tall as its tallest page', () => {
    const layout = computeLayout([letter, { width: 600, height: 200 }, letter], options);
    expect(layout.slots[2]!.top).toBe(10 + 800 + 10 + 200 + 10);
  });
});

describe('virtualisation', () => {
  const layout = computeLayout(pages(500), options);

  it.each([
    ['top of the file', 0, 900, 0, [0, 1]],
    ['middle, with one buffer row each side', 810 * 250 + 10, 700, 1, [249, 250, 251]],
    ['a viewport spanning two pages', 810 * 10 + 500, 700, 0, [10, 11]],
    ['past the end', 810 * 600, 700, 1, [498, 499]],
  ])('%s', (_name, scrollTop, height, buffer, expected) => {
    expect(visiblePages(layout, scrollTop, height, buffer)).toEqual(expected);
  });

  it.each([
    ['the first page: nothing above, two below', 0, [0, 1, 2]],
    ['two pages in view', 810 * 5 + 600, [4, 5, 6, 7, 8]],
    ['the last page', 810 * 499 + 10, [498, 499]],
  ])('draws one row above the view and two below: %s', (_name, scrollTop, expected) => {
    expect(shownPages(layout, scrollTop, 700)).toEqual(expected);
  });

  it('ranks the shown pages for their pictures: in view, then below, then above', () => {
    const scrollTop = 810 * 5 + 600; // pages 6 and 7 in view
    expect(shownPages(layout, scrollTop, 700).map((page) => drawRank(layout, scrollTop, 700, page))).toEqual([
      2, 0, 0, 1, 1,
    ]);
  });

  it('names the page covering most of the viewport', () => {
    expect(currentPageIndex(layout, 0, 700)).toBe(0);
    expect(currentPageIndex(layout, 810 * 5 + 600, 700)).toBe(6);
    expect(currentPageIndex(computeLayout([], options), 0, 700)).toBe(0);
  });
});

describe('scroll anchors', () => {
  it('finds the same spot after a zoom, by pixels or, when the height changed, by fraction', () => {
    const before = computeLayout(pages(10), options);
    const anchor = anchorAt(before, before.slots[4]!.top + 200)!;
    expect(anchor).toMatchObject({ pageIndex: 4, offsetPx: 200, fraction: 0.25 });
    const after = computeLayout(pages(10), { ...options, scale: 2 });
    expect(scrollTopFor(after, anchor, 800)).toBe(after.slots[4]!.top + 400);
    expect(scrollTopFor(before, anchor, 800)).toBe(before.slots[4]!.top + 200);
  });

  // Version 1: ten letter pages, the view's top 40 % down page 7 (index 6), at scale 1.
  const before = computeLayout(pages(10), options);
  const top = before.slots[6]!.top + 320;
  const version = (count: number, height: number) =>
    computeLayout(
      Array.from({ length: count }, () => ({ width: 600, height })),
      options,
    );
  // Each row: the new version's page count and height, whether it is the same document, and
  // the page (0-based) and pixels into it where the view's top should land (null: the top).
  it.each([
    ['same heights: as many pixels into the page', 10, 800, true, 6, 320],
    ['taller pages: the same share of the page', 10, 1200, true, 6, 480],
    ['shorter pages: the same share of the page', 10, 400, true, 6, 160],
    ['half a pixel taller: pixels still', 10, 800.5, true, 6, 320],
    ['fewer pages than the spot: the last page', 4, 800, true, 3, 0],
    ['another document: its top', 10, 800, false, null, 0],
  ] as const)('a replaced layout keeps the spot, %s', (_name, count, height, sameDocument, page, offset) => {
    const after = version(count, height);
    const expected = page === null ? 0 : after.slots[page]!.top + offset;
    expect(carriedScrollTop(before, after, top, sameDocument)).toBeCloseTo(expected, 6);
  });

  it('a scroll that changes neither the pages shown nor the current page keeps the view key', () => {
    const layout = computeLayout(pages(10), options);
    const key = (top: number) => viewKey(layout, top, 600);
    // 0–100 stay inside page 1 with pages 1–2 shown; 1000 shows page 2 mostly (current changes).
    expect(key(0)).toBe(key(100));
    expect(key(0)).not.toBe(key(1000));
    // Pages 1–3 are shown at 300 (page 2 enters the view), so page 3 joins the drawn set.
    expect(key(100)).not.toBe(key(300));
  });
});
