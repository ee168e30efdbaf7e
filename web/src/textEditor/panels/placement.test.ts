// @vitest-environment node
import { describe, expect, it } from 'vitest';

import { SetImageTransformCommand } from '../commands/imageTransform';
import { MoveShapeCommand } from '../commands/moveShape';
import { MoveTextRunCommand } from '../commands/moveTextRun';
import type { ImageSnapshot, RunSnapshot, ShapeSnapshot } from '../model/snapshot';
import { ReflowWrapCommand } from '../plans/reflowWrap';
import { placementCommand, type PlacedObject, type PlacementField } from './placement';

const bounds = { x: 72, y: 700, width: 120, height: 14 };
const run = {
  id: 'r1',
  pageIndex: 2,
  bounds,
  matrix: { a: 1, b: 0, c: 0, d: 1, e: 72, f: 703 },
  text: 'Hello',
  fontId: 'std:Helvetica',
  fontSize: 12,
  fill: { r: 0, g: 0, b: 0, a: 1 },
} satisfies RunSnapshot;
const image = { id: 'i1', pageIndex: 2, bounds, matrix: run.matrix } satisfies ImageSnapshot;
const shape = { id: 's1', pageIndex: 2, bounds, movable: true } satisfies ShapeSnapshot;

/** The command's kind and what it was asked to do, in one comparable record. */
function described(placed: PlacedObject, field: PlacementField, value: number) {
  const command = placementCommand(placed, field, value);
  if (command instanceof MoveTextRunCommand || command instanceof MoveShapeCommand)
    return { type: command.type, dx: command.dx, dy: command.dy };
  if (command instanceof ReflowWrapCommand)
    return { type: command.type, width: command.maxWidthPt, explicit: command.explicit };
  if (command instanceof SetImageTransformCommand) return { type: command.type, box: command.nextBounds };
  return command;
}

describe('position and size fields', () => {
  it.each<[string, PlacedObject, PlacementField, number, unknown]>([
    [
      'text X moves by the difference',
      { kind: 'run', object: run },
      'x',
      100,
      { type: 'move-text-run', dx: 28, dy: 0 },
    ],
    ['text Y moves up', { kind: 'run', object: run }, 'y', 710.5, { type: 'move-text-run', dx: 0, dy: 10.5 }],
    [
      'text width wraps explicitly',
      { kind: 'run', object: run },
      'width',
      80,
      { type: 'reflow-wrap', width: 80, explicit: true },
    ],
    [
      'text width never below 1 pt',
      { kind: 'run', object: run },
      'width',
      -5,
      { type: 'reflow-wrap', width: 1, explicit: true },
    ],
    ['text height is not a field', { kind: 'run', object: run }, 'height', 30, null],
    [
      'image height keeps the rest of the box',
      { kind: 'image', object: image },
      'height',
      40,
      { type: 'set-image-transform', box: { ...bounds, height: 40 } },
    ],
    [
      'image width at least 1 pt',
      { kind: 'image', object: image },
      'width',
      0,
      { type: 'set-image-transform', box: { ...bounds, width: 1 } },
    ],
    [
      'image X',
      { kind: 'image', object: image },
      'x',
      0,
      { type: 'set-image-transform', box: { ...bounds, x: 0 } },
    ],
    ['shape Y', { kind: 'shape', object: shape }, 'y', 650, { type: 'move-shape', dx: 0, dy: -50 }],
    ['shape width is not a field', { kind: 'shape', object: shape }, 'width', 50, null],
    // The field shows one decimal: typing back what it shows changes nothing.
    [
      'under 0.05 pt is no change',
      { kind: 'run', object: { ...run, bounds: { ...bounds, x: 72.04 } } },
      'x',
      72,
      null,
    ],
    [
      '0.05 pt is a change',
      { kind: 'image', object: image },
      'y',
      700.05,
      { type: 'set-image-transform', box: { ...bounds, y: 700.05 } },
    ],
    ['not a number', { kind: 'run', object: run }, 'x', Number.NaN, null],
    ['a locked run stays', { kind: 'run', object: { ...run, locked: true } }, 'x', 100, null],
    ['a locked image stays', { kind: 'image', object: { ...image, locked: true } }, 'width', 50, null],
    ['a shape inside a group stays', { kind: 'shape', object: { ...shape, movable: false } }, 'x', 100, null],
  ])('%s', (_, placed, field, value, expected) => {
    const got = described(placed, field, value);
    if (got && 'dx' in got) {
      // Moves are differences of binary fractions: equal to many places, not bit for bit.
      const move = expected as { type: string; dx: number; dy: number };
      expect(got.type).toBe(move.type);
      expect(got.dx).toBeCloseTo(move.dx, 9);
      expect(got.dy).toBeCloseTo(move.dy, 9);
    } else expect(got).toEqual(expected);
  });
});
