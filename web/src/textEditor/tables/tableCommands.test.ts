// @vitest-environment node
import { beforeAll, describe, expect, it, vi } from 'vitest';

import type { PdfiumEngine } from '../engine/pdfiumEngine';
import { loadTestEngine } from '../engine/testEngine';
import { EditorDocument } from '../model/editorDocument';
import { populate } from '../model/populate';
import { snapshotRun } from '../model/snapshot';
import type { PlanContext } from '../plans/planContext';
import { exportDocument } from '../save/exportDocument';
import { buildPdf } from '../testing/buildPdf';
import { pageTexts } from '../testing/engineText';
import { qpdfCheck } from '../testing/qpdf';
import { UnicodeFallbackFont } from '../writer/fallbackFonts';
import { TextWriter } from '../writer/textWriter';
import { detectTables } from './detect';
import { buildEditableTable, editableTables } from './editableTable';
import {
  FillTableCellCommand,
  InsertTableCommand,
  ModifyTableCommand,
  ResizeTableCommand,
} from './tableCommands';

vi.setConfig({ testTimeout: 60_000, hookTimeout: 60_000 });

let engine: PdfiumEngine;
let gridPdf: Uint8Array;
let blank: Uint8Array;
beforeAll(async () => {
  engine = await loadTestEngine();
  blank = await buildPdf([{ texts: [{ text: 'Heading', x: 72, y: 740 }] }]);
  // Three rows: a name and a right-aligned amount each, 40 pt apart.
  const rows = [
    ['Name', 'Amount'],
    ['Tea', '12'],
    ['Coffee', '140'],
  ];
  gridPdf = await buildPdf([
    {
      texts: rows.flatMap(([name, amount], r) => [
        { text: name!, x: 72, y: 700 - 16 * r, size: 10 },
        { text: amount!, x: 230 - 5.56 * amount!.length, y: 700 - 16 * r, size: 10 },
      ]),
    },
  ]);
});

function open(bytes: Uint8Array) {
  const document = EditorDocument.open(engine, bytes);
  const page = document.page(0);
  populate(document, page, 'line');
  const writer = new TextWriter(document, {
    strategy: () => 'helvetica',
    unicodeFont: new UnicodeFallbackFont(async () => null),
  });
  const context: PlanContext = { writer };
  return { document, page, context };
}

const objectCount = (document: EditorDocument) =>
  document.engine.FPDFPage_CountObjects(document.page(0).handle);

function adopted(document: EditorDocument) {
  const page = document.page(0);
  const [detected] = detectTables(page.runs.map(snapshotRun), 0);
  if (!detected) throw new Error('the fixture has no table');
  const table = buildEditableTable(page, detected);
  page.setTables([table]);
  return table;
}

describe('table commands on the real engine', () => {
  it('inserts a ruled table, fills a cell, saves a clean file, and both revert', async () => {
    const { document, context } = open(blank);
    const before = objectCount(document);
    const insert = new InsertTableCommand(0, 72, 700, 300, 60, 2, 3);
    insert.apply(document);
    // One rule per edge: 3 horizontal and 4 vertical.
    expect(objectCount(document)).toBe(before + 7);
    expect(insert.describe()).toBe('Insert 2x3 table');
    const fill = new FillTableCellCommand(context, 0, insert.tableId!, 1, 2, 'Total');
    fill.apply(document);
    expect(() =>
      new FillTableCellCommand(context, 0, insert.tableId!, 1, 2, 'Again').apply(document),
    ).toThrow();
    const saved = exportDocument(document, 'table').bytes;
    expect(pageTexts(engine, saved)?.[0]).toBe('Heading Total');
    const check = await qpdfCheck(saved);
    if (check) expect(check.output).toBe(check.ok ? check.output : 'clean');
    fill.revert(document);
    insert.revert(document);
    expect(objectCount(document)).toBe(before);
    expect(editableTables(document.page(0))).toEqual([]);
    document.dispose();
  });

  it('aligns a new cell flush right in a right-aligned column', () => {
    const { document, context } = open(gridPdf);
    const table = adopted(document);
    expect(table.columnStyles.map((style) => style.align)).toEqual(['left', 'right']);
    new ModifyTableCommand(0, table.id, 'add-row', 3).apply(document);
    const fill = new FillTableCellCommand(context, 0, table.id, 3, 1, '7');
    fill.apply(document);
    const filled = document.page(0).runs.find((run) => run.id === fill.runId)!;
    // The amounts end at x = 230; so does the new one.
    expect(Math.abs(filled.bounds.x + filled.bounds.width - 230)).toBeLessThan(1);
    expect(filled.fontSize).toBe(10);
    document.dispose();
  });

  it.each([
    ['deleting the only row', 'delete-row', 0, 1],
    ['an index beyond the rows', 'add-row', 5, 3],
    ['a fractional index', 'add-col', 0.5, 2],
  ] as const)('refuses %s and leaves the table as it was', (_name, op, index, rows) => {
    const { document } = open(rows === 1 ? blank : gridPdf);
    const table =
      rows === 1
        ? (() => {
            const insert = new InsertTableCommand(0, 72, 700, 200, 20, 1, 2);
            insert.apply(document);
            return editableTables(document.page(0))[0]!;
          })()
        : adopted(document);
    const edges = [...table.rowEdges];
    expect(() => new ModifyTableCommand(0, table.id, op, index).apply(document)).toThrow();
    expect(table.rowEdges).toEqual(edges);
    document.dispose();
  });

  it('adding a row moves the rows below down by one row height, and revert puts them back', () => {
    const { document } = open(gridPdf);
    const table = adopted(document);
    const page = document.page(0);
    const coffee = () => page.runs.find((run) => run.text === 'Coffee')!;
    const tea = () => page.runs.find((run) => run.text === 'Tea')!;
    const [teaY, coffeeY] = [tea().matrix.f, coffee().matrix.f];
    const rowHeight = (table.rowEdges[0]! - table.rowEdges[3]!) / 3;
    const add = new ModifyTableCommand(0, table.id, 'add-row', 2);
    add.apply(document);
    expect(table.rowEdges.length).toBe(5);
    expect(tea().matrix.f).toBe(teaY);
    expect(coffee().matrix.f).toBeCloseTo(coffeeY - rowHeight, 3);
    expect(table.cellRuns[2]).toEqual([null, null]);
    add.revert(document);
    expect(coffee().matrix.f).toBeCloseTo(coffeeY, 3);
    expect(table.rowEdges.length).toBe(4);
    const saved = exportDocument(document, 'x').bytes;
    expect(pageTexts(engine, saved)?.[0]).toContain('Coffee');
    document.dispose();
  });

  it('deleting a column removes its text and moves the columns to its right', () => {
    const { document } = open(gridPdf);
    const table = adopted(document);
    const page = document.page(0);
    const amountX = page.runs.find((run) => run.text === '140')!.matrix.e;
    const width = table.colEdges[1]! - table.colEdges[0]!;
    const remove = new ModifyTableCommand(0, table.id, 'delete-col', 0);
    remove.apply(document);
    expect(page.runs.map((run) => run.text).sort()).toEqual(['12', '140', 'Amount']);
    expect(page.runs.find((run) => run.text === '140')!.matrix.e).toBeCloseTo(amountX - width, 3);
    remove.revert(document);
    expect(page.runs.map((run) => run.text).sort()).toEqual(['12', '140', 'Amount', 'Coffee', 'Name', 'Tea']);
    document.dispose();
  });

  it.each([
    {
      name: 'a column resized below 8 pt stops at 8 pt',
      edit: { kind: 'col-size', index: 0, size: 2 } as const,
      widths: [8],
    },
    {
      name: 'an inner edge dragged past its neighbour stops 8 pt before it',
      edit: { kind: 'col-edge', index: 1, delta: -500 } as const,
      widths: [8],
    },
  ])('$name', ({ edit, widths }) => {
    const { document } = open(gridPdf);
    const table = adopted(document);
    new ResizeTableCommand(0, table.id, edit).apply(document);
    expect(table.colEdges[1]! - table.colEdges[0]!).toBeCloseTo(widths[0]!, 6);
    document.dispose();
  });

  it('widening the first column moves the right-aligned column with its right edge, and revert puts it back', () => {
    const { document } = open(gridPdf);
    const table = adopted(document);
    const page = document.page(0);
    const amount = () => page.runs.find((run) => run.text === '140')!;
    const name = () => page.runs.find((run) => run.text === 'Coffee')!;
    const [amountX, nameX, right] = [amount().matrix.e, name().matrix.e, table.colEdges[2]!];
    const width = table.colEdges[1]! - table.colEdges[0]!;
    const resize = new ResizeTableCommand(0, table.id, { kind: 'col-size', index: 0, size: width + 30 });
    resize.apply(document);
    expect(table.colEdges[2]).toBeCloseTo(right + 30, 6);
    expect(amount().matrix.e).toBeCloseTo(amountX + 30, 3);
    expect(name().matrix.e).toBeCloseTo(nameX, 3);
    resize.revert(document);
    expect(amount().matrix.e).toBeCloseTo(amountX, 3);
    expect(table.colEdges[2]).toBeCloseTo(right, 6);
    document.dispose();
  });

  it('moving the table moves every cell text and redraws no rules for an unruled table', () => {
    const { document } = open(gridPdf);
    const table = adopted(document);
    const before = objectCount(document);
    const tea = () => document.page(0).runs.find((run) => run.text === 'Tea')!;
    const { e, f } = tea().matrix;
    new ResizeTableCommand(0, table.id, { kind: 'move', dx: 10, dy: -20 }).apply(document);
    expect([tea().matrix.e, tea().matrix.f]).toEqual([e + 10, f - 20]);
    expect(objectCount(document)).toBe(before);
    document.dispose();
  });

  it('deleting a row keeps a run that also fills other cells, as a paragraph down a column does', () => {
    const { document } = open(gridPdf);
    const table = adopted(document);
    const page = document.page(0);
    // As when one paragraph's lines fill the first column's cells ("Tea" is then in no cell).
    table.cellRuns[1]![0] = table.cellRuns[0]![0]!;
    new ModifyTableCommand(0, table.id, 'delete-row', 1).apply(document);
    expect(page.runs.map((run) => run.text).sort()).toEqual(['140', 'Amount', 'Coffee', 'Name', 'Tea']);
    document.dispose();
  });
});
