// @vitest-environment node
import { describe, expect, it } from 'vitest';

import type { ButtonAppearance } from '../../forms';
import { field } from '../../forms/testing/fieldFixtures';
import { turnedImageStyle } from './AppearanceImage';
import { placeButtonAppearances } from './ButtonAppearanceLayer';

const picture = (name: string, pageIndex = 0): ButtonAppearance => ({
  name,
  pageIndex,
  x: 0,
  y: 0,
  width: 10,
  height: 10,
  dataUrl: `data:image/png;base64,${name}`,
});
const at = (pageIndex: number, x: number) => ({ pageIndex, x, y: 0, width: 10, height: 10 });

describe('button pictures', () => {
  it('follow their widget by order, and skip hidden, missing and non-button fields', () => {
    const fields = [
      field('twice', { type: 'button', widgets: [at(0, 5), at(1, 50)] }),
      field('moved', { type: 'button', widgets: [at(0, 99)] }),
      field('gone', { type: 'button', widgets: [at(0, 1)] }),
      field('typed', { type: 'text', widgets: [at(0, 1)] }),
    ];
    const placed = placeButtonAppearances(
      [
        picture('twice'),
        picture('twice', 1),
        picture('moved'),
        picture('gone'),
        picture('typed'),
        picture('absent'),
      ],
      fields,
      new Set(['gone']),
    );
    expect(placed.map(({ key, widget }) => [key, widget.pageIndex, widget.x])).toEqual([
      ['twice:0', 0, 5],
      ['twice:1', 1, 50],
      ['moved:0', 0, 99],
    ]);
  });

  it.each([
    [0, { left: 10, top: 20, width: 100, height: 40, transform: undefined }],
    [90, { left: 40, top: -10, width: 40, height: 100, transform: 'rotate(90deg)' }],
    [180, { left: 10, top: 20, width: 100, height: 40, transform: 'rotate(180deg)' }],
    [-90, { left: 40, top: -10, width: 40, height: 100, transform: 'rotate(270deg)' }],
  ])('are turned %i° to fill the turned widget box', (rotation, expected) => {
    expect(turnedImageStyle({ x: 10, y: 20, width: 100, height: 40 }, rotation)).toMatchObject(expected);
  });
});
