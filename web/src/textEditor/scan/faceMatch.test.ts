// @vitest-environment node
import { StandardFonts } from 'pdf-lib';
import { beforeAll, describe, expect, it, vi } from 'vitest';

import type { PdfiumEngine } from '../engine/pdfiumEngine';
import { loadTestEngine } from '../engine/testEngine';
import { openForEdit } from '../commands/openForEdit';
import { textObjectFontSize } from '../model/engineReads';
import { EditTextCommand } from '../plans/editText';
import { exportDocument } from '../save/exportDocument';
import { pageTexts } from '../testing/engineText';
import { readLocalFile } from '../testing/nodeFiles';
import type { ScanRecord } from './record';
import { scannedPdf, type ScannedLineSpec } from './scannedPdf';
import { registerScannedText } from './scannedText';

vi.setConfig({ testTimeout: 60_000, hookTimeout: 60_000 });

let engine: PdfiumEngine;
beforeAll(async () => {
  engine = await loadTestEngine();
  registerScannedText();
});

const TEXT_OBJECT = 1;
const INVISIBLE = 3;

/** Replaces words of the scan's first line and answers what was drawn in their place. */
async function replaceWords(lines: ScannedLineSpec[] | Uint8Array, replace: (text: string) => string) {
  const bytes = lines instanceof Uint8Array ? lines : await scannedPdf(engine, lines);
  const { document, page, context } = openForEdit(engine, bytes);
  const run = page.runs[0]!;
  const command = new EditTextCommand(context, 0, run.id, replace(run.text));
  command.apply(document);
  const record = run.scanEdit as ScanRecord;
  const drawn = record.created
    .filter(
      (object) =>
        engine.FPDFPageObj_GetType(object) === TEXT_OBJECT &&
        engine.FPDFTextObj_GetTextRenderMode(object) !== INVISIBLE,
    )
    .map((object) => {
      const font = engine.FPDFTextObj_GetFont(object);
      return {
        font: document.memory.utf8((buffer, bytes) => engine.FPDFFont_GetBaseFontName(font, buffer, bytes)),
        size: textObjectFontSize(document.memory, object),
      };
    });
  const saved = pageTexts(engine, exportDocument(document).bytes)?.[0] ?? '';
  document.dispose();
  return { record, drawn, saved };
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
    const { record, drawn, saved } = await replaceWords([line(print)], (text) =>
      text.replace('steady', 'strong'),
    );
    expect(drawn.map((object) => object.font)).toEqual([drawnIn]);
    // Sized from the scan's own letters: the print is 14 pt.
    expect(record.style!.fontSize).toBeGreaterThan(12.6);
    expect(record.style!.fontSize).toBeLessThan(15.4);
    expect(saved).toContain('shows strong growth');
  });

  it('the bold serif scan the application journey edits draws typed words in Times-Bold', async () => {
    const fixture = new URL('../../../../testing/fixtures/text-editor/scan-bold-ocr.pdf', import.meta.url);
    const bytes = (await readLocalFile(fixture.pathname)) as Uint8Array;
    const { drawn } = await replaceWords(bytes, (text) => `${text} today`);
    expect(drawn.map((object) => object.font)).toEqual(['Times-Bold']);
  });

  it('a word typed in place of larger type on the line is drawn at that type’s size', async () => {
    const words = 'Offer ends SOON for all members today'
      .split(' ')
      .map((text) => ({ text, size: text === 'SOON' ? 24 : 11 }));
    const { drawn, record } = await replaceWords([{ font: StandardFonts.Helvetica, words }], (text) =>
      text.replace('SOON', 'LATER').replace('members', 'guests'),
    );
    const [later, guests] = drawn.map((object) => object.size);
    expect(later).toBeGreaterThan(21);
    expect(later).toBeLessThan(27);
    expect(guests).toBeGreaterThan(9.5);
    expect(guests).toBeLessThan(12.5);
    // The block keeps the line's body size; the large type is a class of its own.
    expect(record.style!.fontSize).toBeLessThan(12.5);
    expect(record.classes).toHaveLength(2);
  });
});
