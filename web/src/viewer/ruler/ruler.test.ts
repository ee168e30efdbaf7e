// @vitest-environment node
import { PDFDocument, PDFName, PDFString } from 'pdf-lib';
import { describe, expect, it } from 'vitest';

import { toPdfPoint } from './geometry';
import { angleLabel, physicalLabel, scaledLabel, scaledValue, visibleLabels } from './labels';
import { readPdfScales, scaleForLine } from './pdfScales';
import { calibrate, formatScale, scaleFromRatio } from './scale';
import { readMap, writeEntry } from './storage';
import { UNIT_SIZE } from './units';
import { MemoryStorage } from './testing/memoryStorage';

describe('units and scales', () => {
  it('knows a point in every unit', () => {
    expect(72 * UNIT_SIZE.in).toBeCloseTo(1);
    expect(72 * UNIT_SIZE.mm).toBeCloseTo(25.4);
    expect(864 * UNIT_SIZE.ft).toBeCloseTo(1);
    expect(72 * 36 * UNIT_SIZE.yd).toBeCloseTo(1);
    expect(72 * 63360 * UNIT_SIZE.mi).toBeCloseTo(1);
    expect(72 * UNIT_SIZE.km).toBeCloseTo(0.0000254);
  });

  it.each([
    [100, 'm', '1:100 (m)'],
    [2.5, 'cm', '1:2.5 (cm)'],
    [1.234, 'ft', '1:1.23 (ft)'],
    [2.5, 'mm', '1:2.5 (mm)'],
  ])('ratio %s in %s reads %s', (ratio, unit, text) => {
    expect(formatScale(scaleFromRatio(ratio, unit))).toBe(text);
  });

  it.each([
    [0, 'm', 'Invalid scale ratio: 0'],
    [-3, 'm', 'Invalid scale ratio: -3'],
    [10, 'furlong', 'Unsupported unit: furlong'],
  ])('refuses ratio %s in %s', (ratio, unit, message) => {
    expect(() => scaleFromRatio(ratio, unit)).toThrow(message);
  });

  it('measures 72 points at 1:100 in metres as 2.54 m', () => {
    expect(scaledValue(72, scaleFromRatio(100, 'm'))).toBeCloseTo(2.54);
  });

  it('calibrates a 144-point line as 10 ft', () => {
    const scale = calibrate(144, 10, 'ft');
    expect(scale.factor).toBeCloseTo(10 / 144);
    expect(scale.ratio).toBeCloseTo(60);
    expect(formatScale(scale)).toBe('1:60 (ft)');
  });

  it.each([
    [0, 10, 'ft', 'Invalid PDF distance (must be positive)'],
    [10, 0, 'ft', 'Invalid real-world distance (must be positive)'],
    [10, 5, 'parsec', 'Unsupported unit: parsec'],
  ])('refuses calibrating %s points as %s %s', (pdf, real, unit, message) => {
    expect(() => calibrate(pdf, real, unit)).toThrow(message);
  });
});

describe('labels', () => {
  it.each([
    [72, '25.4 mm'],
    [283.5, '10.0 cm'],
    [2834.65, '1.00 m'],
  ])('%s points on paper read %s', (points, text) => {
    expect(physicalLabel(points)).toBe(text);
  });

  it.each([
    [72, 100, 'm', '2.540 m'],
    [72, 1_000_000, 'm', '25400.00 m'],
    [1, 1, 'mm', '0.353 mm'],
    [0.1, 1, 'mm', '0.0353 mm'],
    [1, 1, 'm', '0.000353 m'],
    [72, 6, 'ft', '6.00 in'],
    [144, 60, 'ft', '10.000 ft'],
    [72, 36, 'yd', '3.000 ft'],
  ])('%s points at 1:%s %s read %s', (points, ratio, unit, text) => {
    expect(scaledLabel(points, scaleFromRatio(ratio, unit))).toBe(text);
  });

  it('shows the angle in degrees', () => {
    expect([angleLabel(1, 0), angleLabel(0, 1), angleLabel(-1, -1)]).toEqual([
      '∠ 0.0°',
      '∠ 90.0°',
      '∠ -135.0°',
    ]);
  });

  it('hides a label that would overlap one of a longer line', () => {
    const box = (id: string, length: number, left: number) => ({
      id,
      length,
      left,
      top: 0,
      width: 40,
      height: 12,
    });
    expect([...visibleLabels([box('short', 10, 0), box('long', 90, 30), box('far', 5, 200)])].sort()).toEqual(
      ['far', 'long'],
    );
    // 6 px apart still counts as touching; 7 px apart does not.
    expect(visibleLabels([box('a', 2, 0), box('b', 1, 46)]).size).toBe(1);
    expect(visibleLabels([box('a', 2, 0), box('b', 1, 47)]).size).toBe(2);
  });
});

describe('stored measurements', () => {
  it('keeps the newest 40 when the 51st file is written, the rewritten one counting as newest', () => {
    const storage = new MemoryStorage();
    for (let index = 1; index <= 50; index++) writeEntry(storage, 'm', `f${index}`, index);
    writeEntry(storage, 'm', 'f1', 'again');
    expect(Object.keys(readMap(storage, 'm'))).toHaveLength(50);
    writeEntry(storage, 'm', 'f51', 51);
    const keys = Object.keys(readMap(storage, 'm'));
    expect(keys).toHaveLength(40);
    expect(keys.slice(-2)).toEqual(['f1', 'f51']);
    expect(keys).not.toContain('f2');
  });

  it('resets a full storage to the one entry being written', () => {
    const storage = new MemoryStorage();
    writeEntry(storage, 'm', 'old', 'x'.repeat(50));
    storage.quota = 40;
    writeEntry(storage, 'm', 'new', 'y');
    expect(readMap(storage, 'm')).toEqual({ new: 'y' });
  });

  it.each(['{broken', '[1,2]', '"text"'])('drops the unreadable map %s', (text) => {
    const storage = new MemoryStorage();
    storage.setItem('m', text);
    expect(readMap(storage, 'm')).toEqual({});
    expect(storage.getItem('m')).toBeNull();
  });
});

describe('pointer to page', () => {
  // A 200 x 100 page at zoom 2; the PDF point (5, 90) lies near its top-left corner.
  it.each([
    [0, { x: 10, y: 20 }],
    [1, { x: 180, y: 10 }],
    [2, { x: 390, y: 180 }],
    [3, { x: 20, y: 390 }],
  ])('at %i quarter turns maps the pointer back to the same PDF point', (turns, pointer) => {
    const point = toPdfPoint(pointer, 2, turns, 200, 100);
    expect([point.x, point.y]).toEqual([5, 90]);
  });
});

describe('scales stored in the PDF', () => {
  async function scaledPdf(): Promise<Uint8Array> {
    const document = await PDFDocument.create();
    const page = document.addPage([600, 400]);
    const measure = (factor: number, unit: string) => ({
      Type: 'Measure',
      Subtype: 'RL',
      X: [{ Type: 'NumberFormat', U: PDFString.of(unit), C: factor }],
      D: [{ Type: 'NumberFormat', U: PDFString.of(unit), C: factor }],
    });
    page.node.set(
      PDFName.of('VP'),
      document.context.obj([
        { Type: 'Viewport', BBox: [0, 0, 300, 400], Measure: measure(0.5, 'M') },
        { Type: 'Viewport', BBox: [300, 0, 600, 400], Measure: measure(2, 'parsec') },
      ]),
    );
    page.node.set(PDFName.of('Measure'), document.context.obj(measure(0.25, 'ft')));
    document.addPage([100, 100]);
    return document.save();
  }

  it('chooses the viewport holding both ends, else the page scale, else the user scale', async () => {
    const [first, second] = await readPdfScales(await scaledPdf());
    expect(first!.map((entry) => [entry.bbox, entry.scale.unit, entry.scale.factor])).toEqual([
      [[0, 0, 300, 400], 'm', 0.5],
      [null, 'ft', 0.25],
    ]);
    const user = scaleFromRatio(10, 'cm');
    expect(scaleForLine(first, { x: 10, y: 10 }, { x: 200, y: 300 }, user)?.unit).toBe('m');
    expect(scaleForLine(first, { x: 10, y: 10 }, { x: 400, y: 300 }, user)?.unit).toBe('ft');
    expect(scaleForLine(second, { x: 1, y: 1 }, { x: 2, y: 2 }, user)).toBe(user);
    expect(scaleForLine(second, { x: 1, y: 1 }, { x: 2, y: 2 }, null)).toBeNull();
  });

  it('reads nothing from bytes that are not a PDF', async () => {
    expect(await readPdfScales(new Uint8Array([1, 2, 3]))).toEqual([]);
  });
});
