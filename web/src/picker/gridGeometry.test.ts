// @vitest-environment node
import { describe, expect, it } from 'vitest';

import { gridGeometry } from './gridGeometry';

describe('full-screen grid geometry', () => {
  it.each([
    [
      'left to right: rail edge to panel edge',
      { left: 0, right: 72, top: 0 },
      { left: 980, right: 1280, top: 40 },
      false,
      { left: 72, top: 40, width: 1208 },
    ],
    [
      'never narrower than 360 px',
      { left: 0, right: 72, top: 0 },
      { left: 100, right: 300, top: 0 },
      false,
      { left: 72, top: 0, width: 360 },
    ],
    [
      'right to left: panel edge to rail edge',
      { left: 1208, right: 1280, top: 0 },
      { left: 0, right: 300, top: 40 },
      true,
      { left: 0, top: 40, width: 1208 },
    ],
    [
      'right to left, at least 360 px',
      { left: 500, right: 572, top: 0 },
      { left: 300, right: 500, top: 0 },
      true,
      { left: 140, top: 0, width: 360 },
    ],
    [
      'without a rail, the panel alone',
      null,
      { left: 980, right: 1280, top: 0 },
      false,
      { left: 980, top: 0, width: 360 },
    ],
  ])('%s', (_name, rail, panel, rtl, expected) => {
    expect(gridGeometry(rail, panel, rtl)).toEqual(expected);
  });
});
