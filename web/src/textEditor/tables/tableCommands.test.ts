// @vitest-environment node
import { beforeAll, describe, expect, it, vi } from 'vitest';

import type { PdfiumEngine } from '../engine/pdfiumEngine';
import { loadTestEngine } from '../engine/testEngine';
import { EditorDocument } from '../model/editorDocument';
import { populate } from '../model/populate';
import { snapshotRun } from '../model/snapshot';
import type { PlanContext } from '../plans/planContext';
import { exportDocument } from '../save/exportDocument';
import { PDFDocument, rgb, StandardFonts } from 'pdf-lib';

import { buildPdf } from '../testing/buildPdf';
import { pageTexts } from '../testing/engineText';
import { qpdfCheck } from '../testing/qpdf';
import { UnicodeFallbackFont } from '../writer/fallbackFonts';
import { TextWriter } from '../writer/textWriter';
import { AdoptTableCommand } from './adoptTable';
import { detectTables } from './detect';
import { buildEditableTable, editableTables, type EditableTable } from './editableTable';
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
let striped: Uint8Array;
let paragraphColumn: Uint8Array;
const GREY: [number, number, number] = [0.8, 0.8, 0.8];
const BLUE: [number, number, number] = [0.8, 0.9, 1];

/** Rows of two words 16 pt apart, each row on a full-width band of alternating colour. */
async function stripedTable(rows: number): Promise<Uint8Array> {
  const doc = await PDFDocument.create();
  const font = await doc.embedFont(StandardFonts.Helvetica);
  const page = doc.addPage([612, 792]);
  for (let r = 0; r < rows; r += 1) {
    const baseline = 700 - 16 * r;
    page.drawRectangle({
      x: 10,
      y: baseline - 5,
      width: 270,
      height: 16,
      color: rgb(...(r % 2 ? BLUE : GREY)),
    });
    page.drawText(`Item${r}`, { x: 72, y: baseline, size: 10, font });
    page.drawText(`${r}0`, { x: 200, y: baseline, size: 10, font });
  }
  return doc.save({ useObjectStreams: false });
}

beforeAll(async () => {
  striped = await stripedTable(4);
  // One paragraph of three lines down the first column, a word beside each line.
  paragraphColumn = await buildPdf([
    {
      texts: ['North', 'South', 'East'].flatMap((name, r) => [
        { text: name, x: 72, y: 700 - 14 * r, size: 10 },
        { text: `${r + 1}`, x: 220, y: 700 - 14 * r, size: 10 },
      ]),
    },
  ]);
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

function open(bytes: Uint8Array, grouping: 'line' | 'auto' = 'line') {
  const document = EditorDocument.open(engine, bytes);
  const page = document.page(0);
  populate(document, page, grouping);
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
  const [detected] = detectTables(page.runs.map(snapshotRun), 0, {}, page.rules);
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

  it('a cell filled with text no font can draw records it, so the save warns of it', () => {
    const { document, context } = open(blank);
    const insert = new InsertTableCommand(0, 72, 700, 300, 60, 2, 3);
    insert.apply(document);
    try {
      new FillTableCellCommand(context, 0, insert.tableId!, 1, 1, 'Ωμέγα').apply(document);
    } catch {
      // Nothing drawable may fail the fill; the dropped record is what matters here.
    }
    expect(context.writer.droppedCharacters().sort()).toEqual([...'Ωμέγα'].sort());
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

/** The three-row price list, its first row set in `header`. */
async function priceList(header: StandardFonts): Promise<Uint8Array> {
  const doc = await PDFDocument.create();
  const page = doc.addPage([612, 792]);
  const body = await doc.embedFont(StandardFonts.Helvetica);
  const head = header === StandardFonts.Helvetica ? body : await doc.embedFont(header);
  [
    ['Name', 'Amount'],
    ['Tea', '12'],
    ['Coffee', '140'],
  ].forEach(([name, amount], r) => {
    const font = r === 0 ? head : body;
    page.drawText(name!, { x: 72, y: 700 - 16 * r, size: 10, font });
    page.drawText(amount!, { x: 200, y: 700 - 16 * r, size: 10, font });
  });
  return doc.save({ useObjectStreams: false });
}

describe('header style', () => {
  it.each([
    {
      name: 'a bold first row keeps its own style',
      header: StandardFonts.HelveticaBold,
      family: 'Helvetica-Bold',
    },
    { name: 'a first row like the body has none', header: StandardFonts.Helvetica, family: null },
  ])('$name', async ({ header, family }) => {
    const { document } = open(await priceList(header));
    const table = adopted(document);
    expect(table.headerStyle?.family ?? null).toBe(family);
    expect(table.columnStyles.map((style) => style.family)).toEqual(['Helvetica', 'Helvetica']);
    document.dispose();
  });
});

const fillColours = (table: EditableTable) =>
  [...table.rowFills].sort((p, q) => p.row - q.row).map((fill) => Math.round(fill.colour.b / 10));

describe('row fills, scaling, merged cells and adopting paragraphs', () => {
  it('a row added between striped rows takes the colour of the row two above; delete and undo keep the stripes', async () => {
    const { document } = open(striped);
    const table = adopted(document);
    const page = document.page(0);
    // Grey rows have blue 204, blue rows 255.
    expect(fillColours(table)).toEqual([20, 26, 20, 26]);
    const before = objectCount(document);
    const add = new ModifyTableCommand(0, table.id, 'add-row', 2);
    add.apply(document);
    expect(fillColours(table)).toEqual([20, 26, 20, 20, 26]);
    const painted = table.rowFills.find((fill) => fill.row === 2)!;
    expect(painted.rect.y).toBeCloseTo(table.rowEdges[3]!, 3);
    expect(painted.rect.height).toBeCloseTo(table.rowEdges[2]! - table.rowEdges[3]!, 3);
    // The fills of the rows below moved down with them.
    const moved = table.rowFills.find((fill) => fill.row === 4)!;
    expect(moved.rect.y + moved.rect.height / 2).toBeLessThan(table.rowEdges[4]!);
    expect(moved.rect.y + moved.rect.height / 2).toBeGreaterThan(table.rowEdges[5]!);
    expect(objectCount(document)).toBe(before + 1);
    // The new fill is behind the text: the page's first object.
    expect(engine.FPDFPage_GetObject(page.handle, 0)).toBe(painted.fillPtr);
    const saved = exportDocument(document, 'striped').bytes;
    expect(pageTexts(engine, saved)?.[0]).toContain('Item3');
    const check = await qpdfCheck(saved);
    if (check) expect(check.output).toBe(check.ok ? check.output : 'clean');
    add.revert(document);
    expect(objectCount(document)).toBe(before);
    expect(fillColours(table)).toEqual([20, 26, 20, 26]);
    const remove = new ModifyTableCommand(0, table.id, 'delete-row', 1);
    remove.apply(document);
    expect(fillColours(table)).toEqual([20, 20, 26]);
    expect(page.fills.length).toBe(3);
    remove.revert(document);
    expect(page.fills.length).toBe(4);
    expect(objectCount(document)).toBe(before);
    document.dispose();
  });

  it('scaling a table by half halves its text and keeps right-aligned text flush right; revert restores it', () => {
    const { document } = open(gridPdf);
    const table = adopted(document);
    const page = document.page(0);
    const amount = () => page.runs.find((run) => run.text === '140')!;
    const name = () => page.runs.find((run) => run.text === 'Coffee')!;
    const inset = table.colEdges[2]! - (amount().bounds.x + amount().bounds.width);
    const [width, height] = [
      table.colEdges[2]! - table.colEdges[0]!,
      table.rowEdges[0]! - table.rowEdges[3]!,
    ];
    const scale = new ResizeTableCommand(0, table.id, {
      kind: 'scale',
      width: width / 2,
      height: height / 2,
    });
    scale.apply(document);
    expect(table.colEdges[2]! - table.colEdges[0]!).toBeCloseTo(width / 2, 3);
    expect(amount().fontSize).toBeCloseTo(5, 3);
    expect(name().fontSize).toBeCloseTo(5, 3);
    expect(table.colEdges[2]! - (amount().bounds.x + amount().bounds.width)).toBeCloseTo(inset, 3);
    // Every cell's text is still inside its cell.
    for (const run of [amount(), name()]) {
      expect(run.bounds.x).toBeGreaterThanOrEqual(table.colEdges[0]!);
      expect(run.matrix.f).toBeGreaterThan(table.rowEdges[3]!);
    }
    scale.revert(document);
    expect(amount().fontSize).toBeCloseTo(10, 3);
    expect(table.colEdges[2]! - table.colEdges[0]!).toBeCloseTo(width, 3);
    document.dispose();
  });

  it('keeps tracks at 8 pt when a table is scaled very small', () => {
    const { document } = open(gridPdf);
    const table = adopted(document);
    new ResizeTableCommand(0, table.id, { kind: 'scale', width: 1, height: 1 }).apply(document);
    const tracks = (edges: number[]) => edges.slice(1).map((edge, i) => Math.abs(edge - edges[i]!));
    expect(Math.min(...tracks(table.colEdges), ...tracks(table.rowEdges))).toBeCloseTo(8, 6);
    document.dispose();
  });

  it('merged cells: rules skip their inside, adding a track inside grows them, deleting the first track moves their text', () => {
    const { document, context } = open(blank);
    const insert = new InsertTableCommand(0, 72, 700, 300, 60, 3, 3);
    insert.apply(document);
    const table = editableTables(document.page(0))[0]!;
    const count = objectCount(document);
    // The first row's first two cells are one.
    table.cellSpans[0]![0] = { rowSpan: 1, colSpan: 2 };
    const fill = new FillTableCellCommand(context, 0, table.id, 0, 0, 'Merged');
    fill.apply(document);
    // A covered cell takes no text.
    expect(() => new FillTableCellCommand(context, 0, table.id, 0, 1, 'No').apply(document)).toThrow();
    const add = new ModifyTableCommand(0, table.id, 'add-col', 1);
    add.apply(document);
    expect(table.cellSpans[0]![0]).toEqual({ rowSpan: 1, colSpan: 3 });
    // Four columns: 4 rules across and 5 down, where the two edges inside the merged
    // cell are drawn below the first row only (8 rules before, plus the text).
    expect(objectCount(document)).toBe(count + 1 + 1);
    add.revert(document);
    const remove = new ModifyTableCommand(0, table.id, 'delete-col', 0);
    remove.apply(document);
    expect(table.cellRuns[0]![0]).toBe(fill.runId);
    expect(table.cellSpans[0]![0]).toBeNull();
    expect(document.page(0).runs.some((run) => run.id === fill.runId)).toBe(true);
    remove.revert(document);
    expect(table.cellSpans[0]![0]).toEqual({ rowSpan: 1, colSpan: 2 });
    document.dispose();
  });

  it('adopting a table whose first column is one paragraph splits it into lines, one per cell, and revert joins it again', () => {
    const { document } = open(paragraphColumn, 'auto');
    const page = document.page(0);
    expect(page.runs.some((run) => run.text === 'North\nSouth\nEast')).toBe(true);
    const [detected] = detectTables(page.runs.map(snapshotRun), 0, {}, page.rules);
    const adopt = new AdoptTableCommand(0, detected!);
    adopt.apply(document);
    const table = editableTables(page).find((candidate) => candidate.id === adopt.tableId)!;
    const text = (id: string | null) => page.runs.find((run) => run.id === id)?.text;
    expect(table.cellRuns.map((row) => row.map(text))).toEqual([
      ['North', '1'],
      ['South', '2'],
      ['East', '3'],
    ]);
    // Deleting a row now takes only that row's text.
    const remove = new ModifyTableCommand(0, table.id, 'delete-row', 1);
    remove.apply(document);
    expect(page.runs.map((run) => run.text).sort()).toEqual(['1', '3', 'East', 'North']);
    remove.revert(document);
    adopt.revert(document);
    expect(page.runs.some((run) => run.text === 'North\nSouth\nEast')).toBe(true);
    expect(editableTables(page)).toEqual([]);
    document.dispose();
  });

  it('refuses to adopt when the table is not found again after splitting, and leaves the paragraphs whole', () => {
    const { document } = open(paragraphColumn, 'auto');
    const page = document.page(0);
    const [detected] = detectTables(page.runs.map(snapshotRun), 0, {}, page.rules);
    const elsewhere = { ...detected!, bounds: { ...detected!.bounds, x: 400, y: 100 } };
    expect(() => new AdoptTableCommand(0, elsewhere).apply(document)).toThrow(
      'Could not identify the table after splitting its text.',
    );
    expect(page.runs.some((run) => run.text === 'North\nSouth\nEast')).toBe(true);
    document.dispose();
  });
});
