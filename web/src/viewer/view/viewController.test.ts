// @vitest-environment node
import { describe, expect, it, vi } from 'vitest';

import { ViewController, type ScrollArea, type ViewDocument } from './viewController';
import type { ZoomLevel } from '../zoom/zoomMath';

const LETTER = { width: 612, height: 792 };
const doc = (key: string, pages: number, size = LETTER): ViewDocument => ({
  key,
  sizes: Array.from({ length: pages }, () => size),
});

/** A scroll area that moves at once, as `behavior: 'auto'` does. */
function scrollArea(): ScrollArea {
  const area: ScrollArea = {
    scrollTop: 0,
    scrollLeft: 0,
    clientWidth: 800,
    scrollTo: ({ top }) => {
      area.scrollTop = top ?? area.scrollTop;
    },
  };
  return area;
}

/** A view over a document, as the page shows it: each new layout is drawn, then carried. */
function openView(document: ViewDocument, level: ZoomLevel = 1) {
  const view = new ViewController({ gap: 56, level, windowSize: () => ({ width: 1200, height: 900 }) });
  const area = scrollArea();
  view.attach(area);
  const draw = () => view.relaid(view.getState().layout);
  view.subscribe(draw);
  view.setContainer(800, 600);
  view.setDocument(document);
  const goTo = (page: number) => {
    view.scrollToPage(page, 'auto');
    view.scrolled(area.scrollTop);
  };
  return { view, area, goTo };
}

describe('the view controller', () => {
  it('zooms in steps within 20 % and 500 %, and a request beyond the limits stops at them', () => {
    const { view } = openView(doc('a', 3));
    const percents: number[] = [];
    for (let press = 0; press < 12; press++) {
      view.zoomIn();
      percents.push(view.getState().zoomPercent);
    }
    expect(percents.slice(0, 3)).toEqual([120, 144, 173]);
    // At the top a press changes nothing, and the toolbar keeps saying so.
    expect(percents.slice(-3)).toEqual([500, 500, 500]);
    view.requestZoom(0.01);
    expect(view.getState().zoomPercent).toBe(20);
    view.zoomOut();
    expect(view.getState().zoomPercent).toBe(20);
    view.requestZoom('fit-width');
    // The page's width fills the area less the gaps beside it.
    expect(view.getState().layout!.slots[0]!.width).toBeCloseTo(800 - 2 * 56);
  });

  it('zooms one step per threshold of Ctrl+wheel turned, either way', () => {
    const { view } = openView(doc('a', 3));
    for (let tick = 0; tick < 9; tick++) view.wheel(-1);
    expect(view.getState().zoomPercent).toBe(100);
    view.wheel(-1);
    expect(view.getState().zoomPercent).toBe(120);
    view.wheel(30);
    expect(view.getState().zoomPercent).toBe(100);
  });

  it.each([
    ['three turns back from upright', (view: ViewController) => view.rotateBackward(), 3],
    ['four turns forward', (view: ViewController) => [1, 2, 3, 4].forEach(() => view.rotateForward()), 0],
    ['minus five quarter turns', (view: ViewController) => view.setRotation(-5), 3],
    ['nine quarter turns', (view: ViewController) => view.setRotation(9), 1],
  ])('turns wrap around: %s', (_name, turn, expected) => {
    const { view } = openView(doc('a', 2));
    turn(view);
    expect(view.getState().rotation).toBe(expected);
    // A page on its side is as wide as it was tall.
    const slot = view.getState().layout!.slots[0]!;
    expect(expected % 2 ? slot.width : slot.height).toBeCloseTo(792);
  });

  it('keeps the current page when pages are paired and unpaired, and when zoomed', () => {
    const { view, goTo } = openView(doc('a', 12));
    goTo(7);
    expect(view.getState().currentPage).toBe(7);
    view.toggleSpread();
    expect([view.getState().spread, view.getState().currentPage]).toEqual(['odd', 7]);
    view.zoomOut();
    expect(view.getState().currentPage).toBe(7);
    view.setSpread('none');
    expect(view.getState().currentPage).toBe(7);
  });

  it("lays the pages out again when their sizes arrive after the open, keeping the reader's page", () => {
    // As a long document's view: pages past the first laid out with page 1's size until read.
    const shown = { key: 'a', sizes: Array.from({ length: 40 }, () => LETTER) };
    const { view, area, goTo } = openView(shown);
    goTo(30);
    const before = view.getState().layout!;
    view.pagesResized();
    // The same sizes again: nothing changes.
    expect(view.getState().layout).toBe(before);
    shown.sizes = shown.sizes.map((size, index) => (index < 20 ? { width: 792, height: 612 } : size));
    view.pagesResized();
    const after = view.getState().layout!;
    expect(after).not.toBe(before);
    expect(after.slots[5]!.width).toBeGreaterThan(after.slots[5]!.height);
    expect(after.totalHeight).toBeLessThan(before.totalHeight);
    view.scrolled(area.scrollTop);
    expect(view.getState().currentPage).toBe(30);
    expect(area.scrollTop).toBeCloseTo(after.slots[29]!.top - 28, 0);
  });

  it('keeps a jump made just before the pages are laid out again, and makes a jump to a page not read yet at once', () => {
    const shown = {
      key: 'a',
      sizes: Array.from({ length: 40 }, () => LETTER),
      isKnown: (pageIndex: number) => pageIndex < 20,
    };
    const { view, area } = openView(shown);
    const asked = vi.spyOn(area, 'scrollTo');
    // The page field's jump is in place at once; its scroll event has not come yet when the
    // next pages' facts arrive.
    view.goToPage(30);
    shown.sizes = shown.sizes.map((size, index) => (index < 10 ? { width: 792, height: 612 } : size));
    view.pagesResized();
    view.scrolled(area.scrollTop);
    expect(view.getState().currentPage).toBe(30);
    // A smooth scroll to a page whose place may still move is made at once; one to a page read is smooth.
    view.scrollToPage(35);
    view.scrollToPage(5);
    expect(asked.mock.calls.map(([options]) => (options as ScrollToOptions).behavior)).toEqual([
      'auto',
      'auto',
      'smooth',
    ]);
  });

  it('leaves a one-page document single', () => {
    const { view } = openView(doc('a', 1));
    view.toggleSpread();
    expect(view.getState().spread).toBe('none');
  });

  it('publishes a scroll only when it changes the pages shown or the current one', () => {
    const { view, area } = openView(doc('a', 20));
    const heard = vi.fn();
    view.subscribe(heard);
    area.scrollTop = 5;
    expect(view.scrolled(5)).toBe(false);
    const pageHeight = view.getState().layout!.slots[1]!.top;
    expect(view.scrolled(pageHeight * 4)).toBe(true);
    expect([heard.mock.calls.length, view.getState().currentPage]).toEqual([1, 5]);
  });

  it('brings page numbers from the keys within the document', () => {
    const { view, area } = openView(doc('a', 5));
    view.goToPage(99);
    view.scrolled(area.scrollTop);
    expect(view.getState().currentPage).toBe(5);
    view.goToPage(-3);
    view.scrolled(area.scrollTop);
    expect(view.getState().currentPage).toBe(1);
  });

  it('carries the page and an automatic zoom into a new version; another document starts at its top at the preferred zoom', () => {
    const { view, goTo } = openView(doc('v1', 12), 'automatic');
    const automatic = view.getState().scale;
    goTo(7);
    // The new version's pages are taller: worked out anew, the automatic zoom would change.
    view.setDocument(doc('v2', 12, { width: 612, height: 1188 }), 'v1');
    expect([view.getState().currentPage, view.getState().scale]).toEqual([7, automatic]);

    view.setPreferredZoom(1.5);
    view.setDocument(doc('other', 12));
    expect([view.getState().currentPage, view.getState().scale]).toEqual([1, 1.5]);
  });
});
