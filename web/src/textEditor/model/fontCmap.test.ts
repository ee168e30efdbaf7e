// @vitest-environment node
import { describe, expect, it } from 'vitest';

import { readCmap } from './fontCmap';

/** Builds an sfnt with one "cmap" table holding the given subtables. */
function sfnt(
  subtables: { platform: number; encoding: number; data: number[] }[],
  tag = [0, 1, 0, 0],
): Uint8Array {
  const header = 4 + subtables.length * 8;
  const cmap: number[] = [0, 0, 0, subtables.length];
  let offset = header;
  for (const table of subtables) {
    cmap.push(
      table.platform >> 8,
      table.platform & 255,
      table.encoding >> 8,
      table.encoding & 255,
      ...u32(offset),
    );
    offset += table.data.length;
  }
  for (const table of subtables) cmap.push(...table.data);
  const directory = [
    ...tag,
    0,
    1,
    0,
    0,
    0,
    0,
    0,
    0,
    ...'cmap'.split('').map((c) => c.charCodeAt(0)),
    0,
    0,
    0,
    0,
    ...u32(28),
    ...u32(cmap.length),
  ];
  return new Uint8Array([...directory, ...cmap]);
}

const u16 = (v: number) => [(v >> 8) & 255, v & 255];
const u32 = (v: number) => [(v >>> 24) & 255, (v >>> 16) & 255, (v >>> 8) & 255, v & 255];

/** Format 4 with segments [start, end, delta] and the closing 0xFFFF segment. */
function format4(segments: [number, number, number][]): number[] {
  const all = [...segments, [0xffff, 0xffff, 1] as [number, number, number]];
  const n = all.length;
  return [
    ...u16(4),
    ...u16(16 + n * 8),
    ...u16(0),
    ...u16(n * 2),
    ...u16(0),
    ...u16(0),
    ...u16(0),
    ...all.flatMap(([, end]) => u16(end)),
    ...u16(0),
    ...all.flatMap(([start]) => u16(start)),
    ...all.flatMap(([, , delta]) => u16(delta & 0xffff)),
    ...all.flatMap(() => u16(0)),
  ];
}

const format6 = (first: number, glyphs: number[]) => [
  ...u16(6),
  ...u16(10 + glyphs.length * 2),
  ...u16(0),
  ...u16(first),
  ...u16(glyphs.length),
  ...glyphs.flatMap(u16),
];
const format12 = (groups: [number, number, number][]) => [
  ...u16(12),
  ...u16(0),
  ...u32(16 + groups.length * 12),
  ...u32(0),
  ...u32(groups.length),
  ...groups.flatMap(([s, e, g]) => [...u32(s), ...u32(e), ...u32(g)]),
];

describe('cmap reader', () => {
  it('reads format 4 segments and prefers the Unicode BMP subtable over others', () => {
    const cmap = readCmap(
      sfnt([
        { platform: 1, encoding: 0, data: format6(65, [99]) },
        { platform: 3, encoding: 1, data: format4([[65, 67, -64]]) },
      ]),
    );
    expect([...(cmap ?? [])]).toEqual([
      [65, 1],
      [66, 2],
      [67, 3],
    ]);
  });

  it('prefers the full Unicode subtable (3, 10) and reads format 12 groups', () => {
    const cmap = readCmap(
      sfnt([
        { platform: 3, encoding: 1, data: format4([[65, 65, -60]]) },
        { platform: 3, encoding: 10, data: format12([[0x1f600, 0x1f601, 7]]) },
      ]),
    );
    expect(cmap?.get(0x1f600)).toBe(7);
    expect(cmap?.get(0x1f601)).toBe(8);
    expect(cmap?.has(65)).toBe(false);
  });

  it('drops glyph 0 and reads format 6', () => {
    const cmap = readCmap(sfnt([{ platform: 0, encoding: 3, data: format6(48, [0, 5]) }]));
    expect([...(cmap ?? [])]).toEqual([[49, 5]]);
  });

  it.each([
    ['a Type 1 program', new TextEncoder().encode('%!PS-AdobeFont-1.0: Foo')],
    ['an sfnt without cmap', new Uint8Array([0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0])],
    ['a truncated table', sfnt([{ platform: 3, encoding: 1, data: format4([[65, 67, -64]]) }]).slice(0, 40)],
    ['an unknown format', sfnt([{ platform: 3, encoding: 1, data: [...u16(2), 0, 0, 0, 0] }])],
  ])('gives no cmap for %s', (_name, bytes) => {
    expect(readCmap(bytes)).toBeNull();
  });
});
