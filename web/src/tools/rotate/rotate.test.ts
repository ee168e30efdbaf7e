// @vitest-environment node
import { describe, expect, it } from 'vitest';

import { rotateOperationConfig } from './operation';
import { normalisedAngle, validateRotateParameters } from './parameters';

describe('rotate', () => {
  it.each<[number, string]>([
    [0, '0'],
    [90, '90'],
    [-180, '180'],
    [270, '270'],
    [-90, '270'],
    [450, '90'],
    [-720, '0'],
  ])('sends angle %d as "%s" with the file in fileInput', (angle, sent) => {
    const file = new File(['%PDF'], 'a.pdf', { type: 'application/pdf' });
    const form = rotateOperationConfig.buildFormData({ angle }, file);
    expect([...form.keys()]).toEqual(['angle', 'fileInput']);
    expect(form.get('angle')).toBe(sent);
    expect((form.get('fileInput') as File).name).toBe('a.pdf');
  });

  it.each<[number, boolean]>([
    [0, true],
    [-270, true],
    [45, false],
    [90.5, false],
    [Number.NaN, false],
  ])('angle %d is valid: %s', (angle, valid) => {
    expect(validateRotateParameters({ angle })).toBe(valid);
  });

  it('turns twice anticlockwise into 180 and three times clockwise into 270', () => {
    expect(normalisedAngle(-90 - 90)).toBe(180);
    expect(normalisedAngle(90 * 3)).toBe(270);
  });

  it('is a per-file run on the rotate path', () => {
    expect(rotateOperationConfig.toolType).toBe('singleFile');
    expect(rotateOperationConfig.endpoint).toBe('/api/v1/general/rotate-pdf');
    expect(rotateOperationConfig.operationType).toBe('rotate');
  });
});
