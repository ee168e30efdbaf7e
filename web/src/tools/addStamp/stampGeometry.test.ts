// @vitest-environment node
import { describe, expect, it } from 'vitest';

import {
  A4,
  clampToPage,
  cornerFromPreview,
  gridCorner,
  previewFromCorner,
  resizeAroundCentre,
  rotationTowards,
  stampBoxSize,
} from './stampGeometry';

const page = { width: 600, height: 800 };
const box = { width: 100, height: 50 };

describe('stamp placement on the page', () => {
  it.each([
    ['inside', { x: 10, y: 20 }, { x: 10, y: 20 }],
    ['past the left and bottom edges', { x: -30, y: -5 }, { x: 0, y: 0 }],
    ['past the right and top edges', { x: 590, y: 790 }, { x: 500, y: 750 }],
  ])('clamps a corner %s', (_name, corner, expected) => {
    expect(clampToPage(corner, box, page)).toEqual(expected);
  });

  it('keeps a box larger than the page at the bottom-left corner', () => {
    expect(clampToPage({ x: 40, y: 40 }, { width: 900, height: 900 }, page)).toEqual({ x: 0, y: 0 });
  });

  it('turns a dragged preview position into points from the bottom left and back', () => {
    const scale = 0.5;
    // The box's top-left at (50 px, 100 px) is 100 pt in and 200 pt down from the top.
    const corner = cornerFromPreview(50, 100, scale, box, page);
    expect(corner).toEqual({ x: 100, y: 800 - 200 - 50 });
    expect(previewFromCorner(corner, scale, box, page)).toEqual({ left: 50, top: 100 });
  });

  it('clamps a drag past the page to its edge', () => {
    expect(cornerFromPreview(-40, 1000, 0.5, box, page)).toEqual({ x: 0, y: 0 });
  });

  it('keeps the centre when the size changes, within the page', () => {
    expect(resizeAroundCentre({ x: 100, y: 100 }, box, { width: 200, height: 100 }, page)).toEqual({
      x: 50,
      y: 75,
    });
    expect(resizeAroundCentre({ x: 0, y: 0 }, box, { width: 200, height: 100 }, page)).toEqual({
      x: 0,
      y: 0,
    });
  });

  it('sizes an image box by its height and proportions, square when they are unknown', () => {
    expect(stampBoxSize(40, 2)).toEqual({ width: 80, height: 40 });
    expect(stampBoxSize(40, Number.NaN)).toEqual({ width: 40, height: 40 });
    expect(stampBoxSize(0, 1)).toEqual({ width: 1, height: 1 });
  });

  it.each([
    [1, { x: 36, y: 36 }],
    [5, { x: (A4.width - 100) / 2, y: (A4.height - 50) / 2 }],
    [9, { x: A4.width - 136, y: A4.height - 86 }],
  ])('places grid cell %i with the medium margin', (cell, expected) => {
    const corner = gridCorner(cell, 'medium', box, A4);
    expect(corner.x).toBeCloseTo(expected.x);
    expect(corner.y).toBeCloseTo(expected.y);
  });
});

describe('rotation handle', () => {
  const centre = { x: 100, y: 100 };
  it.each([
    ['straight up', { x: 100, y: 20 }, 0],
    ['to the left (anticlockwise)', { x: 20, y: 100 }, 90],
    ['to the right', { x: 180, y: 100 }, -90],
    ['straight down', { x: 100, y: 180 }, 180],
    ['up and to the left', { x: 50, y: 50 }, 45],
  ])('reads a pointer %s', (_name, pointer, expected) => {
    expect(rotationTowards(centre, pointer)).toBe(expected);
  });
});
