// @vitest-environment node
import { describe, expect, it } from 'vitest';

import type { RunSnapshot } from '../model/snapshot';
import { CompositeCommand } from './command';
import { MoveTextRunCommand } from './moveTextRun';
import { alignRuns, changeCase, distributeRuns, toggleLock } from './selectionActions';

function run(id: string, x: number, y: number, width = 50, extra: Partial<RunSnapshot> = {}): RunSnapshot {
  return {
    id,
    pageIndex: 0,
    bounds: { x, y, width, height: 12 },
    matrix: { a: 1, b: 0, c: 0, d: 1, e: x, f: y },
    text: id,
    fontId: 'base14:Helvetica',
    fontSize: 12,
    fill: { r: 0, g: 0, b: 0, a: 255 },
    ...extra,
  };
}

const moves = (command: unknown) =>
  (command instanceof CompositeCommand ? command.members : command ? [command] : []).map((member) => {
    const move = member as MoveTextRunCommand;
    return [move.runId, +move.dx.toFixed(2), +move.dy.toFixed(2)];
  });

describe('selection actions', () => {
  it.each([
    ['three evenly spaced items', [run('a', 0, 0), run('b', 100, 0), run('c', 200, 0)], []],
    [
      'the middle item takes the middle of the free space',
      [run('a', 0, 0), run('b', 60, 0), run('c', 200, 0)],
      [['b', 40, 0]],
    ],
    ['two items are left alone', [run('a', 0, 0), run('c', 200, 0)], []],
    [
      'locked items do not count',
      [run('a', 0, 0), run('b', 60, 0, 50, { locked: true }), run('c', 200, 0)],
      [],
    ],
  ])('distribute: %s', (_, runs, expected) => {
    expect(moves(distributeRuns(runs, 'horizontal'))).toEqual(expected);
  });

  it.each([
    ['left', [['b', -20, 0]]],
    ['right', [['a', 20, 0]]],
    [
      'center-h',
      [
        ['a', 10, 0],
        ['b', -10, 0],
      ],
    ],
    ['bottom', [['b', 0, -30]]],
  ] as const)('align %s moves only what is off the line', (mode, expected) => {
    expect(moves(alignRuns([run('a', 10, 0), run('b', 30, 30)], mode))).toEqual(expected);
  });

  it.each([
    ['upper', 'hello wORLD', 'HELLO WORLD'],
    ['lower', 'Hello WORLD', 'hello world'],
    ['title', "don't STOP me now", "Don't Stop Me Now"],
    ['sentence', 'first one. second one!  third', 'First one. Second one!  Third'],
  ] as const)('change case %s', (mode, input, expected) => {
    expect(changeCase(input, mode)).toBe(expected);
  });

  it('locks all unless every item is locked, then unlocks all', () => {
    const locks = (command: unknown) =>
      (command as CompositeCommand).members.map(
        (member) => (member as unknown as { locked: boolean }).locked,
      );
    expect(locks(toggleLock([run('a', 0, 0, 50, { locked: true }), run('b', 0, 0)]))).toEqual([true, true]);
    expect(
      locks(toggleLock([run('a', 0, 0, 50, { locked: true }), run('b', 0, 0, 50, { locked: true })])),
    ).toEqual([false, false]);
  });
});
