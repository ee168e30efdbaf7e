// @vitest-environment node
import { describe, expect, it } from 'vitest';

import { choosePageBox, normaliseBox, rotationToQuarterTurns } from './pageGeometry';
import { PdfiumOpenError } from './PdfiumOpenError';
import { renderGeometry } from './renderPage';

describe('PdfiumOpenError', () => {
  it.each([
    [1, 'Could not open the PDF (unknown error).'],
    [2, 'This file is not a valid PDF or is corrupted.'],
    [3, 'The PDF file is corrupted and could not be read.'],
    [4, 'This PDF is password-protected.'],
    [5, 'This PDF uses an unsupported security scheme.'],
    [6, 'A page in this PDF could not be loaded.'],
    [0, 'Could not open the PDF (error 0).'],
    [42, 'Could not open the PDF (error 42).'],
  ])('code %i', (code, message) => {
    const error = new PdfiumOpenError(code);
    expect(error.message).toBe(message);
    expect(error.code).toBe(code);
    expect(error).toBeInstanceOf(Error);
  });
});

describe('rotationToQuarterTurns', () => {
  it.each([
    [0, 0],
    [90, 1],
    [180, 2],
    [270, 3],
    [360, 0],
    [-90, 3],
    [450, 1],
    [45, 0],
    [-450, 3],
  ])('%i° → %i', (degrees, turns) => {
    expect(rotationToQuarterTurns(degrees)).toBe(turns);
  });
});

describe('page box', () => {
  it('orders reversed corners', () => {
    expect(normaliseBox(612, 792, 0, 0)).toEqual({ left: 0, bottom: 0, right: 612, top: 792 });
  });
  it.each([
    [0, 0, 0.005, 792],
    [0, 0, 612, 0.009],
  ])('treats a box under 0.01 pt as absent (%d %d %d %d)', (x1, y1, x2, y2) => {
    expect(normaliseBox(x1, y1, x2, y2)).toBeNull();
  });
  it('prefers the crop box, then the media box, then the page size', () => {
    const crop = { left: 10, bottom: 10, right: 100, top: 100 };
    const media = { left: 0, bottom: 0, right: 612, top: 792 };
    expect(choosePageBox(crop, media, 1, 1)).toBe(crop);
    expect(choosePageBox(null, media, 1, 1)).toBe(media);
    expect(choosePageBox(null, null, 300, 400)).toEqual({ left: 0, bottom: 0, right: 300, top: 400 });
  });
});

describe('renderGeometry', () => {
  const portrait90 = { width: 792, height: 612, rotation: 1 };
  it.each([
    ['rotated page as displayed', portrait90, true, { width: 792, height: 612, rotate: 0 }],
    ['rotated page unrotated', portrait90, false, { width: 612, height: 792, rotate: 3 }],
    [
      'upside-down page unrotated',
      { width: 612, height: 792, rotation: 2 },
      false,
      { width: 612, height: 792, rotate: 2 },
    ],
    ['plain page', { width: 612, height: 792, rotation: 0 }, false, { width: 612, height: 792, rotate: 0 }],
  ])('%s', (_name, info, applyRotation, expected) => {
    expect(renderGeometry(info, { scale: 1, applyRotation })).toEqual(expected);
  });
  it('never makes a side smaller than one pixel', () => {
    expect(
      renderGeometry({ width: 10, height: 0.1, rotation: 0 }, { scale: 0.2, applyRotation: true }),
    ).toEqual({
      width: 2,
      height: 1,
      rotate: 0,
    });
  });
});
