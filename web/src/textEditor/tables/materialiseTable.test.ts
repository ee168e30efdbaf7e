// @vitest-environment node
import { PDFDocument, PDFName, rgb, StandardFonts } from 'pdf-lib';
import { beforeAll, describe, expect, it, vi } from 'vitest';

import type { PdfiumEngine } from '../engine/pdfiumEngine';
import { loadTestEngine } from '../engine/testEngine';
import { EditorDocument } from '../model/editorDocument';
import { objectBox } from '../model/engineReads';
import { populate } from '../model/populate';
import { snapshotRun } from '../model/snapshot';
import { exportDocument } from '../save/exportDocument';
import { renderRegion, type Region } from '../scan/region';
import { pageTexts } from '../testing/engineText';
import { qpdfCheck } from '../testing/qpdf';
import { UnicodeFallbackFont } from '../writer/fallbackFonts';
import { TextWriter } from '../writer/textWriter';
import { sampleTableColours, type PagePixels } from './colourSampling';
import { detectTables } from './detect';
import { buildEditableTable } from './editableTable';
import { MaterialiseTableCommand } from './materialiseTable';

vi.setConfig({ testTimeout: 60_000, hookTimeout: 60_000 });

const PAGE = { width: 360, height: 220 };
const INK: [number, number, number] = [0.1, 0.15, 0.5];
const RULE: [number, number, number] = [0.45, 0.45, 0.45];
const HEADER: [number, number, number] = [0.8, 0.88, 1];
const ROWS = [
  ['Item', 'Qty', 'Price'],
  ['Tea', '2', '4.50'],
  ['Coffee', '10', '3.20'],
  ['Cocoa', '5', '9.75'],
];
const COLUMNS = [40, 150, 240, 330];
const TOP = 190;
const ROW_HEIGHT = 24;

let engine: PdfiumEngine;
let scannedTable: Uint8Array;

/** The table as printed: grey rules, a shaded header row and blue-black text. */
async function printedTable(): Promise<Uint8Array> {
  const doc = await PDFDocument.create();
  const font = await doc.embedFont(StandardFonts.HelveticaBold);
  const page = doc.addPage([PAGE.width, PAGE.height]);
  const bottom = TOP - ROWS.length * ROW_HEIGHT;
  const [left, right] = [COLUMNS[0]!, COLUMNS[COLUMNS.length - 1]!];
  page.drawRectangle({
    x: left,
    y: TOP - ROW_HEIGHT,
    width: right - left,
    height: ROW_HEIGHT,
    color: rgb(...HEADER),
  });
  for (let r = 0; r <= ROWS.length; r += 1)
    page.drawRectangle({
      x: left,
      y: TOP - r * ROW_HEIGHT - 0.6,
      width: right - left,
      height: 1.2,
      color: rgb(...RULE),
    });
  for (const x of COLUMNS)
    page.drawRectangle({ x: x - 0.6, y: bottom, width: 1.2, height: TOP - bottom, color: rgb(...RULE) });
  ROWS.forEach((cells, r) =>
    cells.forEach((text, c) =>
      page.drawText(text, {
        x: COLUMNS[c]! + 6,
        y: TOP - (r + 1) * ROW_HEIGHT + 8,
        size: 12,
        font,
        color: rgb(...INK),
      }),
    ),
  );
  return doc.save({ useObjectStreams: false });
}

/**
 * The printed table as an OCR program leaves a scan of it: the page as one RGB picture
 * at 150 dpi with the recognised words laid over it as invisible text.
 */
async function scannedTablePdf(): Promise<Uint8Array> {
  const printed = EditorDocument.open(engine, await printedTable());
  const region = renderRegion(printed, printed.page(0), { x: 0, y: 0, ...PAGE }, 150 / 72)!;
  printed.dispose();
  const rgbBytes = new Uint8Array(region.width * region.height * 3);
  for (let i = 0, o = 0; i < region.pixels.length; i += 4, o += 3)
    rgbBytes.set(region.pixels.subarray(i, i + 3), o);
  const doc = await PDFDocument.create();
  const font = await doc.embedFont(StandardFonts.Helvetica);
  const page = doc.addPage([PAGE.width, PAGE.height]);
  const image = doc.context.register(
    doc.context.flateStream(rgbBytes, {
      Type: 'XObject',
      Subtype: 'Image',
      Width: region.width,
      Height: region.height,
      ColorSpace: 'DeviceRGB',
      BitsPerComponent: 8,
    }),
  );
  const imageName = page.node.newXObject('Scan', image).asString();
  const fontName = page.node.newFontDictionary('OcrText', font.ref).asString();
  const ops = [`q ${PAGE.width} 0 0 ${PAGE.height} 0 0 cm ${imageName} Do Q`];
  ROWS.forEach((cells, r) =>
    cells.forEach((text, c) => {
      const hex = Buffer.from(text, 'latin1').toString('hex');
      const y = TOP - (r + 1) * ROW_HEIGHT + 8;
      ops.push(`BT ${fontName} 11 Tf 3 Tr 1 0 0 1 ${COLUMNS[c]! + 6} ${y} Tm <${hex}> Tj ET`);
    }),
  );
  page.node.set(PDFName.of('Contents'), doc.context.register(doc.context.flateStream(ops.join('\n'))));
  return doc.save({ useObjectStreams: false });
}

beforeAll(async () => {
  engine = await loadTestEngine();
  scannedTable = await scannedTablePdf();
});

function open(bytes: Uint8Array) {
  const document = EditorDocument.open(engine, bytes);
  const page = document.page(0);
  populate(document, page, 'line');
  const writer = new TextWriter(document, {
    strategy: () => 'helvetica',
    unicodeFont: new UnicodeFallbackFont(async () => null),
  });
  const [detected] = detectTables(page.runs.map(snapshotRun), 0, {}, page.rules);
  if (!detected) throw new Error('no table found in the scan');
  const table = buildEditableTable(page, detected);
  page.setTables([table]);
  return { document, page, table, context: { writer } };
}

const SCALE = 2;
const drawn = (document: EditorDocument) =>
  renderRegion(document, document.page(0), { x: 0, y: 0, ...PAGE }, SCALE)!;

const asPagePixels = (region: Region): PagePixels => ({
  data: region.pixels,
  width: region.width,
  height: region.height,
  toPixel: (x, y) => [(x - region.left) * region.scale, (region.top - y) * region.scale],
});

/** The colour drawn at a page point. */
function colourAt(region: Region, x: number, y: number) {
  const at =
    (Math.round((region.top - y) * SCALE) * region.width + Math.round((x - region.left) * SCALE)) * 4;
  return { r: region.pixels[at]!, g: region.pixels[at + 1]!, b: region.pixels[at + 2]! };
}

const near = (
  colour: { r: number; g: number; b: number },
  expected: [number, number, number],
  tolerance: number,
) => [colour.r, colour.g, colour.b].every((value, i) => Math.abs(value - expected[i]! * 255) <= tolerance);

describe('rebuilding a scanned table', () => {
  it('reads paper, header shade, ink and rule colours from the drawn page', () => {
    const { document, table } = open(scannedTable);
    expect(table.scanned).toBe(true);
    expect(table.ruled).toBe(false);
    const colours = sampleTableColours(asPagePixels(drawn(document)), table);
    expect(near(colours.background, [1, 1, 1], 8)).toBe(true);
    expect(near(colours.rows[0]!, HEADER, 12)).toBe(true);
    expect(colours.rows.slice(1).every((row) => near(row, [1, 1, 1], 8))).toBe(true);
    // Anti-aliased glyph edges hold lighter colours: the ink is the one farthest from the paper.
    for (const ink of colours.inks.flat()) expect(near(ink, INK, 24)).toBe(true);
    expect(near(colours.rule, RULE, 24)).toBe(true);
    document.dispose();
  });

  it('draws the text visibly where the print was, in its ink, with rules, and undoes to the scan exactly', async () => {
    const { document, page, table, context } = open(scannedTable);
    const before = drawn(document);
    const objects = engine.FPDFPage_CountObjects(page.handle);
    const colours = sampleTableColours(asPagePixels(before), table);
    const command = new MaterialiseTableCommand(context, 0, table.id, colours);
    command.apply(document);
    expect(command.describe()).toBe('Rebuild scanned table');
    expect(table).toMatchObject({ scanned: false, ruled: true });
    const tea = page.runs.find((run) => run.text === 'Tea')!;
    expect(tea.renderMode).toBe(0);
    expect(near(tea.fill, INK, 24)).toBe(true);
    // The cover sits right above the scan's picture, under everything drawn since.
    expect(engine.FPDFPageObj_GetType(engine.FPDFPage_GetObject(page.handle, 1))).toBe(2);
    // Each word is drawn over the box its print filled.
    const coffee = page.runs.find((run) => run.text === 'Coffee')!;
    const box = objectBox(document.memory, coffee.paragraphLeafPtrs[0]!)!;
    const { x, y, width, height } = coffee.bounds;
    expect(box.map(Math.round)).toEqual([x, y, x + width, y + height].map(Math.round));
    // The scan's own rule inside the second column is painted over; the new rules and the shade are drawn.
    const after = drawn(document);
    const middleOf = (row: number) => (table.rowEdges[row]! + table.rowEdges[row + 1]!) / 2;
    expect(near(colourAt(before, COLUMNS[1]!, middleOf(2)), RULE, 24)).toBe(true);
    expect(near(colourAt(after, COLUMNS[1]!, middleOf(2)), [1, 1, 1], 10)).toBe(true);
    expect(near(colourAt(after, table.colEdges[1]!, middleOf(2)), RULE, 24)).toBe(true);
    expect(near(colourAt(after, table.colEdges[1]! + 4, middleOf(0)), HEADER, 12)).toBe(true);
    const saved = exportDocument(document, 'rebuilt').bytes;
    expect(pageTexts(engine, saved)?.[0]).toContain('Coffee 10 3.20');
    const check = await qpdfCheck(saved);
    if (check) expect(check.output).toBe(check.ok ? check.output : 'clean');

    command.revert(document);
    expect(engine.FPDFPage_CountObjects(page.handle)).toBe(objects);
    expect(page.runs.find((run) => run.text === 'Tea')!.renderMode).toBe(3);
    expect(table).toMatchObject({ scanned: true, ruled: false, hLinePtrs: [], vLinePtrs: [] });
    expect(Buffer.from(drawn(document).pixels).equals(Buffer.from(before.pixels))).toBe(true);
    document.dispose();
  });

  it('refuses on an engine that cannot place objects under others, leaving the page as it was', () => {
    const { document, page, table, context } = open(scannedTable);
    const objects = engine.FPDFPage_CountObjects(page.handle);
    const colours = sampleTableColours(asPagePixels(drawn(document)), table);
    const limited = new Proxy(document.engine, {
      get: (target, key) => (key === 'FPDFPage_InsertObjectAtIndex' ? undefined : Reflect.get(target, key)),
    });
    const withoutInsert = Object.create(document, { engine: { value: limited } }) as EditorDocument;
    expect(() => new MaterialiseTableCommand(context, 0, table.id, colours).apply(withoutInsert)).toThrow(
      'Rebuilding scanned tables is unavailable in this PDF engine.',
    );
    expect(engine.FPDFPage_CountObjects(page.handle)).toBe(objects);
    expect(table.scanned).toBe(true);
    document.dispose();
  });
});
