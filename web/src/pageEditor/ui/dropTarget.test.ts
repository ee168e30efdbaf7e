// @vitest-environment node
import { describe, expect, it } from 'vitest';

import { beforePageIdAt, beforeTrackIdAt } from './dropTarget';

const tiles = ['p1', 'p2', 'p3'].map((pageId, index) => ({
  pageId,
  left: index * 100,
  top: 0,
  width: 80,
  height: 100,
}));

describe('drop targets', () => {
  it.each([
    ['left half of a tile: before it', { x: 110, y: 50 }, 'p2', 'p2'],
    ['right half of a tile: before the next', { x: 170, y: 50 }, 'p2', 'p3'],
    ['right half of the last tile: the end', { x: 270, y: 50 }, 'p3', null],
    ['empty lane space: nearest tile, by side', { x: 95, y: 140 }, undefined, 'p2'],
    ['far past the tiles: the end', { x: 900, y: 50 }, undefined, null],
  ] as const)('%s', (_name, point, over, expected) => {
    expect(beforePageIdAt(point, tiles, over)).toBe(expected);
  });

  it('an empty lane takes the drop at its end', () => {
    expect(beforePageIdAt({ x: 1, y: 1 }, [])).toBeNull();
  });

  it.each([
    ['upper half of a lane: before it', 120, 'b'],
    ['lower half: before the next', 180, 'c'],
    ['lower half of the last: the end', 280, null],
    ['outside every lane: nowhere', 900, undefined],
  ] as const)('tracks: %s', (_name, y, expected) => {
    const lanes = ['a', 'b', 'c'].map((fileId, index) => ({ fileId, top: index * 100, height: 100 }));
    expect(beforeTrackIdAt({ x: 0, y }, lanes)).toBe(expected);
  });
});
