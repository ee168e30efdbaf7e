// @vitest-environment node
import { degrees, PDFDocument, StandardFonts } from 'pdf-lib';
import { beforeAll, describe, expect, it, vi } from 'vitest';

import type { PdfiumEngine } from '../engine/pdfiumEngine';
import { loadTestEngine } from '../engine/testEngine';
import { openForEdit } from '../commands/openForEdit';
import type { EditorDocument } from '../model/editorDocument';
import { objectBox } from '../model/engineReads';
import type { PageModel } from '../model/pageModel';
import { EditTextCommand } from '../plans/editText';
import { exportDocument } from '../save/exportDocument';
import { pageTexts } from '../testing/engineText';
import { readLocalFile } from '../testing/nodeFiles';
import { FACES } from './faces';
import { analyseInk } from './ink';
import { inkRunLength, lumaImage } from './pixelMath';
import { wordKey, type ScanRecord } from './record';
import { renderRegion, type PageRect } from './region';
import { scannedPdf, type ScannedLineSpec } from './scannedPdf';
import { registerScannedText } from './scannedText';

vi.setConfig({ testTimeout: 60_000, hookTimeout: 60_000 });

let engine: PdfiumEngine;
beforeAll(async () => {
  engine = await loadTestEngine();
  registerScannedText();
});

const IMAGE = 3;

/** How thick the strokes in a page rectangle are, as the page now draws it. */
function strokeIn(document: EditorDocument, page: PageModel, rect: PageRect): number {
  const region = renderRegion(document, page, rect, 4)!;
  return inkRunLength(lumaImage(region), region.width, region.height);
}

/**
 * Replaces a word of the scan's first line: what the redraw matched, the saved text,
 * and the drawn word's stroke thickness over that of the recognised word before it.
 */
async function replaceWord(lines: ScannedLineSpec[] | Uint8Array, from: string, to: string) {
  const bytes = lines instanceof Uint8Array ? lines : await scannedPdf(engine, lines);
  const { document, page, context } = openForEdit(engine, bytes);
  const run = page.runs[0]!;
  const command = new EditTextCommand(context, 0, run.id, run.text.replace(from, to));
  command.apply(document);
  const record = run.scanEdit as ScanRecord;
  const words = record.lines[0]!.words;
  const at = words.findIndex((word) => word.text === from);
  const inkOf = (index: number) => record.inks[wordKey(0, index)]!;
  // The typed word is drawn as a picture of soft type, where the replaced word's ink was.
  const pictures = record.created.filter((object) => engine.FPDFPageObj_GetType(object) === IMAGE);
  const pictureHeights = pictures.map((object) => {
    const box = objectBox(document.memory, object)!;
    return box[3] - box[1];
  });
  const { rect } = inkOf(at);
  const around = { x: rect.x - 4, y: rect.y - 4, width: rect.width + 30, height: rect.height + 8 };
  const drawnInk = analyseInk(renderRegion(document, page, around, 4)!, around);
  const weight = strokeIn(document, page, inkOf(at).rect) / strokeIn(document, page, inkOf(at - 1).rect);
  const saved = pageTexts(engine, exportDocument(document).bytes)?.[0] ?? '';
  document.dispose();
  return { record, pictures, pictureHeights, drawnInk, weight, saved };
}

const line = (font: StandardFonts): ScannedLineSpec => ({
  font,
  words: 'Quarterly report shows steady growth in markets'.split(' ').map((text) => ({ text, size: 14 })),
});

describe('matching the scan’s type', () => {
  it.each([
    { print: StandardFonts.Helvetica, drawnIn: 'Helvetica' },
    { print: StandardFonts.HelveticaBold, drawnIn: 'Helvetica-Bold' },
    { print: StandardFonts.TimesRoman, drawnIn: 'Times-Roman' },
    { print: StandardFonts.TimesRomanBold, drawnIn: 'Times-Bold' },
    { print: StandardFonts.Courier, drawnIn: 'Courier' },
    { print: StandardFonts.CourierBold, drawnIn: 'Courier-Bold' },
  ])('a word typed into a scan printed in $print is drawn in $drawnIn', async ({ print, drawnIn }) => {
    const { record, pictures, weight, saved } = await replaceWord([line(print)], 'steady', 'strong');
    const style = record.style!;
    expect(style.bold ? FACES[style.family].bold : style.family).toBe(drawnIn);
    expect(pictures.length).toBeGreaterThan(0);
    // Its strokes are as heavy as the scan's own: regular for bold (or bold for regular) is a third off.
    expect(weight).toBeGreaterThan(0.8);
    expect(weight).toBeLessThan(1.25);
    // Sized from the scan's own letters: the print is 14 pt.
    expect(record.style!.fontSize).toBeGreaterThan(12.6);
    expect(record.style!.fontSize).toBeLessThan(15.4);
    expect(saved).toContain('shows strong growth');
  });

  it('the bold serif scan the application journey edits draws typed words in Times-Bold', async () => {
    const fixture = new URL('../../../../testing/fixtures/text-editor/scan-bold-ocr.pdf', import.meta.url);
    const bytes = (await readLocalFile(fixture.pathname)) as Uint8Array;
    const { record, weight } = await replaceWord(bytes, 'budget', 'plan');
    expect(record.style).toMatchObject({ family: 'Times-Roman', bold: true });
    expect(weight).toBeGreaterThan(0.8);
    expect(weight).toBeLessThan(1.25);
  });

  it('a scan on a turned page is not measured: the word is drawn in the plain style and saved', async () => {
    const turned = await PDFDocument.load(await scannedPdf(engine, [line(StandardFonts.TimesRomanBold)]));
    turned.getPage(0).setRotation(degrees(90));
    const bytes = await turned.save();
    const { document, page, context } = openForEdit(engine, bytes);
    const run = page.runs[0]!;
    new EditTextCommand(context, 0, run.id, run.text.replace('steady', 'strong')).apply(document);
    expect((run.scanEdit as ScanRecord).style).toMatchObject({
      family: 'Helvetica',
      bold: false,
      softness: 0,
    });
    expect(pageTexts(engine, exportDocument(document).bytes)?.[0]).toContain('strong');
    document.dispose();
  });

  it('a word typed in place of a dash is drawn at the line’s size, not the dash’s', async () => {
    const words = 'Offer ends - for all members today'.split(' ').map((text) => ({ text, size: 14 }));
    const { pictureHeights, record } = await replaceWord(
      [{ font: StandardFonts.Helvetica, words }],
      '-',
      'Now',
    );
    // Type of the line's 14 pt, not a dash's 3 pt: every picture drawn is as tall as its capitals.
    expect(Math.min(...pictureHeights)).toBeGreaterThan(9);
    expect(record.classes).toHaveLength(1);
  });

  it('a word typed in place of larger type on the line is drawn at that type’s size', async () => {
    const words = 'Offer ends SOON for all members today'
      .split(' ')
      .map((text) => ({ text, size: text === 'SOON' ? 24 : 11 }));
    const { drawnInk, record } = await replaceWord(
      [{ font: StandardFonts.Helvetica, words }],
      'SOON',
      'LATER',
    );
    // Capitals of 24 pt type stand about 17 pt tall; those of the line's 11 pt type 8.
    expect(drawnInk!.rect.height).toBeGreaterThan(14);
    expect(drawnInk!.rect.height).toBeLessThan(20);
    // The block keeps the line's body size; the large type is a class of its own.
    expect(record.style!.fontSize).toBeLessThan(12.5);
    expect(record.classes).toHaveLength(2);
    expect(record.classes![1]!.style).toMatchObject({ family: 'Helvetica', bold: false });
  });
});
