// @vitest-environment node
import { describe, expect, it } from 'vitest';

import { annotationRect, findImageData } from './annotationImage';
import { toPdfRect, INVALID_SIGNATURE_SIZE } from './pdfRect';
import { placeAtClick, screenBox } from './placementGeometry';
import { EMPTY_PLACEMENT, placementReducer, previewSizeChanged } from './placementHistory';
import { textBox, typedSignatureBox } from './textImage';
import type { PlacedSignature } from './types';

const PNG = 'data:image/png;base64,AAAA';

describe('the stamp rectangle in PDF space', () => {
  const box = { left: 10, bottom: 20, right: 622, top: 812 };
  it.each([
    ['an item at the top-left corner', { x: 0, y: 0, width: 100, height: 40 }, [10, 772, 110, 812]],
    ['an item further in', { x: 50, y: 100, width: 120, height: 60 }, [60, 652, 180, 712]],
    ['missing sizes default to 100 × 50', { x: 0, y: 0 }, [10, 762, 110, 812]],
  ])('%s', (_name, rect, expected) => {
    expect(toPdfRect(box, rect)).toEqual(expected);
  });

  it.each([
    { x: 0, y: 0, width: 0, height: 10 },
    { x: 0, y: 0, width: 10, height: -5 },
    { x: 0, y: 0, width: Number.NaN, height: 10 },
  ])('refuses a size that is not positive: %o', (rect) => {
    expect(() => toPdfRect(box, rect)).toThrow(INVALID_SIGNATURE_SIZE);
  });
});

describe('placement on a page', () => {
  // A 600 × 800 page shown at zoom 2 without rotation: screen y grows downwards.
  const viewport = {
    viewBox: [0, 0, 600, 800],
    convertToPdfPoint: (x: number, y: number) => [x / 2, 800 - y / 2],
    convertToViewportRectangle: ([x1, y1, x2, y2]: number[]) => [
      x1! * 2,
      (800 - y1!) * 2,
      x2! * 2,
      (800 - y2!) * 2,
    ],
  };

  it('centres the item on the click, in points from the top-left', () => {
    expect(placeAtClick(viewport, 400, 300, { width: 100, height: 50 })).toEqual({
      x: 150,
      y: 125,
      width: 100,
      height: 50,
    });
  });

  it('keeps an item clicked at the edge inside the page', () => {
    expect(placeAtClick(viewport, 1195, 1595, { width: 100, height: 50 })).toEqual({
      x: 500,
      y: 750,
      width: 100,
      height: 50,
    });
  });

  it('draws a placed item where it was clicked', () => {
    const rect = placeAtClick(viewport, 400, 300, { width: 100, height: 50 });
    expect(screenBox(viewport, rect)).toEqual({ left: 300, top: 250, width: 200, height: 100 });
  });
});

describe('the image an annotation carries', () => {
  it.each([
    ['the image source', { id: 'a', imageSrc: PNG }, PNG],
    ['nested appearance data', { id: 'a', appearance: { normal: { image: PNG } } }, PNG],
    ['custom data in a list', { id: 'a', customData: [{ note: 'x' }, { image: PNG }] }, PNG],
    ['a text that is not an image', { id: 'a', contents: 'hello' }, null],
    [
      'an image deeper than six levels',
      { id: 'a', data: { a: { b: { c: { d: { e: { f: PNG } } } } } } },
      null,
    ],
  ])('%s', (_name, annotation, expected) => {
    expect(findImageData(annotation)).toBe(expected);
  });

  it.each([
    [
      'rect with origin and size',
      { id: 'a', rect: { origin: { x: 1, y: 2 }, size: { width: 3, height: 4 } } },
    ],
    ['flat bounds', { id: 'a', bounds: { x: 1, y: 2, width: 3, height: 4 } }],
    ['position', { id: 'a', position: { x: 1, y: 2, width: 3, height: 4 } }],
  ])('reads the rectangle from %s', (_name, annotation) => {
    expect(annotationRect(annotation)).toEqual({ x: 1, y: 2, width: 3, height: 4 });
  });
});

describe('placements with undo and redo', () => {
  const item = (id: string): PlacedSignature => ({
    id,
    pageIndex: 1,
    x: 0,
    y: 0,
    width: 10,
    height: 5,
    dataUrl: PNG,
  });

  it('undoes and redoes placing, moving and removing', () => {
    let state = placementReducer(EMPTY_PLACEMENT, { type: 'place', item: item('a') });
    state = placementReducer(state, { type: 'place', item: item('b') });
    state = placementReducer(state, { type: 'move', id: 'a', patch: { x: 40 } });
    state = placementReducer(state, { type: 'remove', id: 'b' });
    expect(state.current.map((entry) => [entry.id, entry.x])).toEqual([['a', 40]]);
    state = placementReducer(state, { type: 'undo' });
    state = placementReducer(state, { type: 'undo' });
    expect(state.current.map((entry) => [entry.id, entry.x])).toEqual([
      ['a', 0],
      ['b', 0],
    ]);
    state = placementReducer(state, { type: 'redo' });
    expect(state.current.find((entry) => entry.id === 'a')?.x).toBe(40);
  });

  it('ignores changes to items that are not there', () => {
    const state = placementReducer(EMPTY_PLACEMENT, { type: 'remove', id: 'x' });
    expect(state).toBe(EMPTY_PLACEMENT);
  });

  it.each([
    [null, { width: 10, height: 10 }, true],
    [{ width: 10, height: 10 }, { width: 10.4, height: 9.6 }, false],
    [{ width: 10, height: 10 }, { width: 10.5, height: 10 }, true],
    [{ width: 10, height: 10 }, null, true],
  ])('preview size %o → %o changes: %s', (previous, next, expected) => {
    expect(previewSizeChanged(previous, next)).toBe(expected);
  });
});

describe('text item sizes', () => {
  it.each([
    // width of the text, font size → box
    [100, 16, { paddingX: 13, paddingY: 10, width: 126, height: 36 }],
    [0, 4, { paddingX: 4, paddingY: 4, width: 12, height: 12 }],
    [50.2, 40, { paddingX: 32, paddingY: 24, width: 115, height: 88 }],
  ])('text %d wide at %d', (width, size, expected) => {
    expect(textBox(width, size)).toEqual(expected);
  });

  it('gives a typed signature a margin of 12 % of the font size on every side', () => {
    expect(typedSignatureBox(300.2, 90, 20, 120)).toEqual({ margin: 15, width: 331, height: 140 });
  });
});
