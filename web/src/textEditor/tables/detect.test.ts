// @vitest-environment node
import { describe, expect, it } from 'vitest';

import type { RunSnapshot } from '../model/snapshot';
import type { RuleOrFill } from '../model/types';
import { detectTables } from './detect';

const BLACK = { r: 0, g: 0, b: 0, a: 255 };

/** A one-line run of 10 pt text: a word of `width` points with its bottom at `y`. */
function word(id: string, x: number, y: number, text = id, width = 30): RunSnapshot {
  return {
    id,
    pageIndex: 0,
    bounds: { x, y, width, height: 10 },
    matrix: { a: 1, b: 0, c: 0, d: 1, e: x, f: y + 2 },
    text,
    fontId: 'base14:Helvetica',
    fontSize: 10,
    fill: BLACK,
  };
}

/** `rows` rows of `cols` words, columns 20 pt apart, rows 16 pt apart from y = 700 down. */
function grid(rows: number, cols: number, skip: (r: number, c: number) => boolean = () => false) {
  const runs: RunSnapshot[] = [];
  for (let r = 0; r < rows; r += 1)
    for (let c = 0; c < cols; c += 1)
      if (!skip(r, c)) runs.push(word(`r${r}c${c}`, 72 + c * 50, 700 - r * 16));
  return runs;
}

const rule = (x: number, y: number, width: number, height: number): RuleOrFill => ({
  x,
  y,
  width,
  height,
  pathPtr: 1,
  thickness: Math.min(width, height),
  colour: BLACK,
});

describe('table detection', () => {
  it.each([
    { name: 'three rows of three words', runs: grid(3, 3), options: {}, tables: [[3, 3]] },
    { name: 'two rows when three are needed', runs: grid(2, 3), options: { minRows: 3 }, tables: [] },
    { name: 'two rows by default', runs: grid(2, 3), options: {}, tables: [[2, 3]] },
    { name: 'one column of lines is prose', runs: grid(5, 1), options: {}, tables: [] },
    {
      name: 'one row of words above lines of prose',
      runs: [...grid(1, 3), ...[1, 2, 3].map((r) => word(`line${r}`, 72, 700 - r * 16, 'prose', 300))],
      options: {},
      tables: [],
    },
    {
      name: 'two tables far apart',
      runs: [
        ...grid(3, 2),
        ...grid(3, 2).map((run) => ({
          ...run,
          id: `b${run.id}`,
          bounds: { ...run.bounds, y: run.bounds.y - 300 },
        })),
      ],
      options: {},
      tables: [
        [3, 2],
        [3, 2],
      ],
    },
    {
      name: 'locked runs are not candidates',
      runs: grid(3, 3).map((run) =>
        run.id.endsWith('c2') || run.id.endsWith('c1') ? { ...run, locked: true as const } : run,
      ),
      options: {},
      tables: [],
    },
  ])('$name', ({ runs, options, tables }) => {
    expect(detectTables(runs, 0, options).map((table) => [table.rows, table.cols])).toEqual(tables);
  });

  it('puts each word in its own cell, edges between the columns, rows top first', () => {
    const [table] = detectTables(grid(3, 3), 2);
    expect(table?.id).toBe('p2-table-1');
    expect(table?.cells.find((cell) => cell.row === 0 && cell.col === 2)?.runIds).toEqual(['r0c2']);
    expect(table?.cells.find((cell) => cell.row === 2 && cell.col === 0)?.runIds).toEqual(['r2c0']);
    // Columns at 72, 122, 172 (30 pt wide): inner edges halfway through the 20 pt gaps.
    expect(table?.colEdges.slice(1, 3)).toEqual([112, 162]);
    expect(table?.rowEdges[0]).toBeGreaterThan(table?.rowEdges[3] ?? Infinity);
    expect(table?.confidence).toBe(1);
    expect(table?.pageRuled).toBe(false);
  });

  it('snaps its edges to drawn rules and counts as page-ruled', () => {
    const vertical = [70, 111, 160, 206].map((x) => rule(x - 0.25, 670, 0.5, 50));
    const horizontal = [717, 705, 689, 673].map((y) => rule(68, y - 0.25, 140, 0.5));
    const [table] = detectTables(grid(3, 3), 0, {}, [...vertical, ...horizontal]);
    expect(table?.colEdges).toEqual([70, 111, 160, 206]);
    expect(table?.rowEdges).toEqual([717, 705, 689, 673]);
    expect(table?.pageRuled).toBe(true);
  });

  describe('a ruled grid from x 60 to 200 with lines at y 712, 690, 660 and 640', () => {
    const across = [712, 690, 660, 640].map((y) => rule(60, y - 0.25, 140, 0.5));
    const down = (x: number, rows: [number, number][]) =>
      rows.map(([bottom, top]) => rule(x - 0.25, bottom, 0.5, top - bottom));
    const full: [number, number][] = [[640, 712]];
    it.each([
      {
        name: 'a cell of two lines stays one cell of its ruled row',
        runs: [
          word('A', 72, 697),
          word('B', 140, 697),
          word('C1', 72, 677),
          word('C2', 72, 663),
          word('D', 140, 670),
          word('E', 72, 645),
          word('F', 140, 645),
        ],
        inner: full,
        cells: [['A'], ['B'], ['C1', 'C2'], ['D'], ['E'], ['F']],
        spans: [] as [number, number, number][],
      },
      {
        name: 'a row without its inner rule is one cell over both columns',
        runs: [
          word('A', 72, 697),
          word('B', 140, 697),
          word('Subtotal', 72, 670, 'Subtotal', 80),
          word('E', 72, 645),
          word('F', 140, 645),
        ],
        inner: [
          [690, 712],
          [640, 660],
        ] as [number, number][],
        cells: [['A'], ['B'], ['Subtotal'], ['E'], ['F']],
        spans: [[1, 0, 2]] as [number, number, number][],
      },
    ])('$name', ({ runs, inner, cells, spans }) => {
      const rules = [...across, ...down(60, full), ...down(130, inner), ...down(200, full)];
      const [table] = detectTables(runs, 0, {}, rules);
      expect([table?.rows, table?.cols, table?.pageRuled]).toEqual([3, 2, true]);
      expect(table?.rowEdges).toEqual([712, 690, 660, 640]);
      expect(table?.cells.map((cell) => cell.runIds)).toEqual(cells);
      expect(
        table?.cells.filter((cell) => cell.colSpan > 1).map((cell) => [cell.row, cell.col, cell.colSpan]),
      ).toEqual(spans);
    });
  });

  it('reads a paragraph of several lines as one candidate per line', () => {
    const paragraph: RunSnapshot = {
      ...word('para', 72, 668, 'one\ntwo\nthree', 30),
      bounds: { x: 72, y: 668, width: 30, height: 42 },
      paragraphBaselines: [702, 686, 670],
      paragraphLineLefts: [72, 72, 72],
    };
    const right = [0, 1, 2].map((r) => word(`v${r}`, 150, 700 - r * 16));
    const [table] = detectTables([paragraph, ...right], 0);
    expect([table?.rows, table?.cols]).toEqual([3, 2]);
    expect(table?.cells.filter((cell) => cell.runIds.includes('para')).length).toBe(3);
  });
});
