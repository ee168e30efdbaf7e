// @vitest-environment node
import { describe, expect, it } from 'vitest';

import { measurementText } from './measurementText';
import { RulerStore } from './rulerStore';
import { scaleFromRatio } from './scale';
import { calibratedScale, customScale } from './scaleForms';
import { CALIBRATION_UNIT_KEY, MEASUREMENTS_KEY, SCALES_KEY } from './storage';
import { MemoryStorage } from './testing/memoryStorage';

function store(session = new MemoryStorage(), local = new MemoryStorage()) {
  const ruler = new RulerStore(
    () => session,
    () => local,
    () => 36 ** 3,
  );
  ruler.showFile('a');
  ruler.setActive(true);
  return { ruler, session, local };
}

const at = (pageIndex: number, x: number, y: number) => ({ pageIndex, x, y });

describe('measuring', () => {
  it('stores a line from two clicks on one page, with a time-and-counter id', () => {
    const { ruler, session } = store();
    ruler.click(at(0, 10, 10));
    expect(ruler.getState().start).toEqual(at(0, 10, 10));
    ruler.click(at(0, 82, 10));
    ruler.click(at(0, 0, 0));
    ruler.click(at(0, 0, 72));
    const { measurements, start } = ruler.getState();
    expect(start).toBeNull();
    expect(measurements.map((entry) => entry.id)).toEqual(['ruler-1000-0', 'ruler-1000-1']);
    expect(JSON.parse(session.getItem(MEASUREMENTS_KEY)!).a).toHaveLength(2);
  });

  it('cancels a line whose second click is on another page, and on Escape', () => {
    const { ruler } = store();
    ruler.click(at(0, 10, 10));
    ruler.click(at(1, 20, 20));
    ruler.click(at(1, 20, 20));
    ruler.cancelPending();
    expect(ruler.getState()).toMatchObject({ start: null, measurements: [] });
  });

  it('keeps each file its own lines and scale, and drops stored entries that are not measurements', () => {
    const session = new MemoryStorage();
    session.setItem(
      MEASUREMENTS_KEY,
      JSON.stringify({ b: [{ id: 'x', start: at(0, 1, 1), end: at(0, 2, 2) }, { id: 'broken' }] }),
    );
    session.setItem(SCALES_KEY, JSON.stringify({ b: { factor: -1, ratio: 1, unit: 'm' } }));
    const { ruler } = store(session);
    ruler.click(at(0, 0, 0));
    ruler.click(at(0, 1, 0));
    ruler.setUserScale(scaleFromRatio(100, 'm'));
    ruler.showFile('b');
    expect(ruler.getState().measurements.map((entry) => entry.id)).toEqual(['x']);
    expect(ruler.getState().userScale).toBeNull();
    ruler.showFile('a');
    expect(ruler.getState().measurements).toHaveLength(1);
    expect(ruler.getState().userScale).toMatchObject({ ratio: 100, unit: 'm' });
  });

  it('reports the drawn length while calibrating, and remembers the unit it applies', () => {
    const { ruler, local } = store();
    ruler.startCalibration();
    ruler.click(at(0, 0, 0));
    ruler.click(at(0, 0, 144));
    expect(ruler.getState().calibrationDistance).toBe(144);
    expect(ruler.getState().measurements).toEqual([]);
    const result = calibratedScale(144, '10', 'ft');
    if (!('scale' in result)) throw new Error(result.error);
    ruler.applyCalibration(result.scale);
    expect(ruler.getState()).toMatchObject({ calibrating: false, calibrationDistance: null });
    expect(ruler.getState().userScale!.factor).toBeCloseTo(10 / 144);
    expect(local.getItem(CALIBRATION_UNIT_KEY)).toBe('ft');
    expect(ruler.lastCalibrationUnit()).toBe('ft');
  });
});

describe('the scale forms', () => {
  it.each([
    ['', 'm', 'Ratio is required'],
    ['0', 'm', 'Ratio must be greater than zero'],
    ['-3', 'm', 'Ratio must be greater than zero'],
    ['abc', 'm', 'Ratio must be greater than zero'],
    ['100', 'parsec', 'Invalid unit: parsec'],
  ])('refuses ratio %j in %j with %j', (ratio, unit, error) => {
    expect(customScale(ratio, unit)).toEqual({ error });
  });

  it.each([
    ['', 'm', 'Enter a real-world distance greater than zero'],
    ['0', 'm', 'Enter a real-world distance greater than zero'],
    ['5', 'furlong', 'Unable to calculate scale from this measurement'],
  ])('refuses calibration to %j %j', (real, unit, error) => {
    expect(calibratedScale(72, real, unit)).toEqual({ error });
  });

  it('labels a line by the scale that applies to it', () => {
    const line = [at(0, 0, 0), at(0, 72, 0)] as const;
    expect(measurementText(...line, [], scaleFromRatio(100, 'm'))).toEqual({
      scaled: '2.540 m',
      physical: '25.4 mm',
      angle: '∠ 0.0°',
    });
    const pageScale = [[{ bbox: null, scale: scaleFromRatio(1, 'cm') }]];
    expect(measurementText(...line, pageScale, scaleFromRatio(100, 'm')).scaled).toBe('2.540 cm');
    expect(measurementText(...line, [], null).scaled).toBeNull();
  });
});
