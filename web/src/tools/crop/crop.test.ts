// @vitest-environment node
import { describe, expect, it } from 'vitest';

import { formEntries, pdfFile } from '../shared/formEntries';
import {
  clampCropArea,
  isWholePage,
  pdfToScreen,
  previewBounds,
  screenToPdf,
  type CropArea,
} from './geometry';
import {
  cropOperationConfig,
  defaultCropParameters,
  validateCropParameters,
  type CropParameters,
} from './operation';

const area = (x: number, y: number, width: number, height: number): CropArea => ({ x, y, width, height });

describe('crop request', () => {
  it('sends the area in points, or no coordinates under auto-crop', () => {
    const parameters: CropParameters = { ...defaultCropParameters, cropArea: area(10, 20, 300.5, 400) };
    expect(formEntries(cropOperationConfig.buildFormData(parameters, pdfFile('a.pdf')))).toEqual([
      ['autoCrop', 'false'],
      ['pageNumbers', 'all'],
      ['x', '10'],
      ['y', '20'],
      ['width', '300.5'],
      ['height', '400'],
      ['fileInput', 'file:a.pdf'],
    ]);
    expect(
      formEntries(cropOperationConfig.buildFormData({ ...parameters, autoCrop: true }, pdfFile('a.pdf'))),
    ).toEqual([
      ['autoCrop', 'true'],
      ['pageNumbers', 'all'],
      ['fileInput', 'file:a.pdf'],
    ]);
  });

  it.each<[Partial<CropParameters>, boolean]>([
    [{}, true],
    [{ cropArea: area(-1, 0, 10, 10) }, false],
    [{ cropArea: area(0, 0, 0, 10) }, false],
    [{ cropArea: area(0, 0, 10, 0) }, false],
    [{ pageNumbers: '0' }, false],
    [{ pageNumbers: '1,3-' }, true],
    [{ autoCrop: true, cropArea: area(0, 0, 0, 0) }, true],
  ])('%j is valid: %s', (change, valid) => {
    expect(validateCropParameters({ ...defaultCropParameters, ...change })).toBe(valid);
  });
});

describe('crop geometry', () => {
  it('fits a page into the 250 px box, centred', () => {
    const bounds = previewBounds(500, 1000);
    expect(bounds.scale).toBe(0.25);
    expect([bounds.thumbnailWidth, bounds.thumbnailHeight]).toEqual([125, 250]);
    expect([bounds.offsetX, bounds.offsetY]).toEqual([62.5, 0]);
  });

  it.each<[number, number, CropArea]>([
    [595, 842, area(0, 0, 595, 842)],
    [595, 842, area(100.5, 200.25, 50, 80)],
    [842, 595, area(400, 10, 300, 200)],
  ])('a %d × %d page maps %j to the screen and back', (width, height, original) => {
    const bounds = previewBounds(width, height);
    const back = screenToPdf(pdfToScreen(original, bounds), bounds);
    for (const key of ['x', 'y', 'width', 'height'] as const) expect(back[key]).toBeCloseTo(original[key], 6);
  });

  it('puts the bottom of the page at the bottom of the thumbnail', () => {
    const bounds = previewBounds(595, 842);
    const rect = pdfToScreen(area(0, 0, 595, 100), bounds);
    expect(rect.top + rect.height).toBeCloseTo(bounds.offsetY + bounds.thumbnailHeight, 6);
  });

  it.each<[CropArea, CropArea]>([
    [area(10.04, 20.06, 100.01, 50), area(10, 20.1, 100, 50)],
    [area(-5, -5, 100, 100), area(0, 0, 100, 100)],
    [area(550, 10, 100, 100), area(495, 10, 100, 100)],
    [area(0, 0, 700, 900), area(0, 0, 595, 842)],
    [area(100, 800, 50, 100), area(100, 742, 50, 100)],
  ])('%j is kept on a 595 × 842 page as %j', (given, expected) => {
    expect(clampCropArea(given, 595, 842)).toEqual(expected);
  });

  it('treats an area within half a point of the page as the whole page', () => {
    expect(isWholePage(area(0.4, 0, 594.6, 842.5), 595, 842)).toBe(true);
    expect(isWholePage(area(0.6, 0, 594, 842), 595, 842)).toBe(false);
  });
});
