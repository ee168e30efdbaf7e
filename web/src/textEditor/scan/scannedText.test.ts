// @vitest-environment node
import { beforeAll, describe, expect, it, vi } from 'vitest';

import type { PdfiumEngine } from '../engine/pdfiumEngine';
import { loadTestEngine } from '../engine/testEngine';
import { EditorDocument } from '../model/editorDocument';
import { populate } from '../model/populate';
import type { GroupingMode, TextRun } from '../model/types';
import { EditTextCommand } from '../plans/editText';
import { exportDocument } from '../save/exportDocument';
import { pageTexts } from '../testing/engineText';
import { popplerText } from '../testing/qpdf';
import { buildPdf } from '../testing/buildPdf';
import { readLocalFile } from '../testing/nodeFiles';
import { UnicodeFallbackFont } from '../writer/fallbackFonts';
import { TextWriter } from '../writer/textWriter';
import { analyseInk } from './ink';
import type { ScanRecord } from './record';
import { luma, renderRegion, type Region } from './region';
import { ScannedRunCommand } from './scannedRunCommand';
import { routeScannedRuns } from './scannedRouting';
import { SetFontFamilyCommand } from '../commands/setFontFamily';
import { SetTextOutlineCommand } from '../commands/setTextOutline';
import { MoveTextRunCommand } from '../commands/moveTextRun';
import { SetFontSizeCommand } from '../commands/setFontSize';
import { objectBox } from '../model/engineReads';
import { registerScannedText } from './scannedText';

vi.setConfig({ testTimeout: 60_000, hookTimeout: 60_000 });

const FIXTURE = new URL('../../../../testing/fixtures/text-editor/scan-ocr.pdf', import.meta.url).pathname;

let engine: PdfiumEngine;
let bytes: Uint8Array;
beforeAll(async () => {
  engine = await loadTestEngine();
  bytes = (await readLocalFile(FIXTURE)) as Uint8Array;
  registerScannedText();
});

function open(pageIndex: number, grouping: GroupingMode = 'line') {
  const document = EditorDocument.open(engine, bytes);
  const page = document.page(pageIndex);
  populate(document, page, grouping);
  const writer = new TextWriter(document, {
    strategy: () => 'helvetica',
    unicodeFont: new UnicodeFallbackFont(async () => null),
  });
  return { document, page, context: { writer } };
}

const SCALE = 2;

function pixels(document: EditorDocument, pageIndex: number) {
  const page = document.page(pageIndex);
  return renderRegion(document, page, { x: 0, y: 0, width: page.width, height: page.height }, SCALE)!;
}

/** The page-space box of every pixel that differs by more than a faint shade. */
function changedBox(before: Region, after: Region) {
  let box: { left: number; right: number; bottom: number; top: number } | null = null;
  for (let y = 0; y < before.height; y += 1)
    for (let x = 0; x < before.width; x += 1) {
      const at = (y * before.width + x) * 4;
      if (Math.abs(luma(before.pixels, at) - luma(after.pixels, at)) <= 24) continue;
      const px = x / SCALE;
      const py = before.top - y / SCALE;
      box = box
        ? {
            left: Math.min(box.left, px),
            right: Math.max(box.right, px),
            bottom: Math.min(box.bottom, py),
            top: Math.max(box.top, py),
          }
        : { left: px, right: px, bottom: py, top: py };
    }
  return box;
}

function runWith(document: EditorDocument, pageIndex: number, text: string): TextRun {
  const run = document.page(pageIndex).runs.find((candidate) => candidate.text === text);
  if (!run) throw new Error(`no run "${text}"`);
  return run;
}

function edit(
  opened: ReturnType<typeof open>,
  pageIndex: number,
  from: string,
  to: string,
): { command: EditTextCommand; run: TextRun } {
  const run = runWith(opened.document, pageIndex, from);
  const command = new EditTextCommand(opened.context, pageIndex, run.id, to);
  command.apply(opened.document);
  return { command, run };
}

const savedText = (document: EditorDocument) => pageTexts(engine, exportDocument(document).bytes) ?? [];
/** The words the saved file's first page gives a search, in any order. */
const savedWords = (document: EditorDocument) => (savedText(document)[0] ?? '').split(' ');

describe('editing scanned text', () => {
  it('replacing a word changes pixels only inside its box and draws the new word', () => {
    const opened = open(0);
    const run = runWith(opened.document, 0, 'The quick brown fox jumps over');
    const brown = run.mergedFromBounds[2]!;
    const before = pixels(opened.document, 0);
    edit(opened, 0, 'The quick brown fox jumps over', 'The quick red fox jumps over');
    const changed = changedBox(before, pixels(opened.document, 0));
    expect(changed).not.toBeNull();
    expect(changed!.left).toBeGreaterThanOrEqual(brown.x - 1.5);
    expect(changed!.right).toBeLessThanOrEqual(brown.right + 1.5);
    expect(changed!.bottom).toBeGreaterThan(run.matrix.f - 6);
    expect(changed!.top).toBeLessThan(run.matrix.f + 16);
    const drawn = analyseInk(pixels(opened.document, 0), {
      x: brown.x - 1,
      y: run.matrix.f - 4,
      width: brown.right - brown.x + 2,
      height: 18,
    });
    expect(drawn).not.toBeNull();
    const style = (run.scanEdit as ScanRecord).style!;
    // The print is 14 pt Helvetica; the typed word is sized from the scan's own letters.
    expect(style.fontSize).toBeGreaterThan(12.5);
    expect(style.fontSize).toBeLessThan(15.5);
    const words = savedWords(opened.document);
    for (const word of ['The', 'quick', 'red', 'fox', 'jumps', 'over', 'lazy']) expect(words).toContain(word);
    expect(words).not.toContain('brown');
  });

  it('deleting a middle word pulls the rest of its line left and keeps every other word findable', async () => {
    const opened = open(0);
    const run = runWith(opened.document, 0, 'The quick brown fox jumps over');
    const over = run.mergedFromBounds[5]!;
    const jumps = run.mergedFromBounds[4]!;
    edit(opened, 0, 'The quick brown fox jumps over', 'The quick brown fox over');
    const after = pixels(opened.document, 0);
    const inkAt = (x0: number, x1: number) => {
      const region = { x: x0, y: run.matrix.f - 3, width: x1 - x0, height: 14 };
      return analyseInk(after, region);
    };
    // Where "over" stood is paper now; its own pixels stand where "jumps" began.
    expect(inkAt(over.x + 1, over.right - 1)).toBeNull();
    const moved = inkAt(jumps.x - 1, jumps.x + (over.right - over.x) + 1);
    expect(moved).not.toBeNull();
    expect(moved!.rect.x).toBeLessThan(jumps.x + 1.5);
    const words = savedWords(opened.document);
    for (const word of ['The', 'quick', 'brown', 'fox', 'over', 'lazy', 'river', 'Scanned', 'searchable'])
      expect(words).toContain(word);
    expect(words).not.toContain('jumps');
    // Another reader finds them too: the re-placed words' invisible copies are plain text.
    const poppler = await popplerText(exportDocument(opened.document).bytes);
    if (poppler !== null) {
      const found = poppler.text.split(/\s+/u);
      for (const word of ['The', 'quick', 'brown', 'fox', 'over', 'lazy', 'river', 'searchable'])
        expect(found).toContain(word);
      expect(found).not.toContain('jumps');
    }
  });

  it.each([
    { pageIndex: 0, line: 'the lazy dog near the river bank', face: 'Helvetica' },
    { pageIndex: 1, line: 'REFERENCE CODE QX 7731', face: 'Courier' },
  ])('a scan set in $face is redrawn in $face', ({ pageIndex, line, face }) => {
    const opened = open(pageIndex);
    const { run } = edit(opened, pageIndex, line, `${line} NEW`);
    expect((run.scanEdit as ScanRecord).style?.family).toBe(face);
  });

  it("undo restores the region's pixels and the invisible layer", () => {
    const opened = open(0);
    const before = pixels(opened.document, 0);
    const textBefore = savedText(open(0).document)[0];
    const { command } = edit(opened, 0, 'the lazy dog near the river bank', 'the dog ran near the bank');
    expect(changedBox(before, pixels(opened.document, 0))).not.toBeNull();
    command.revert(opened.document);
    expect(changedBox(before, pixels(opened.document, 0))).toBeNull();
    expect(runWith(opened.document, 0, 'the lazy dog near the river bank').renderMode).toBe(3);
    expect(savedText(opened.document)[0]).toBe(textBefore);
  });

  it('a second edit of the same run builds on the first and undoes back to it', () => {
    const opened = open(0);
    const first = edit(opened, 0, 'Scanned words stay searchable', 'Scanned words stay');
    const afterFirst = pixels(opened.document, 0);
    const second = new EditTextCommand(opened.context, 0, first.run.id, 'Scanned words stay put');
    second.apply(opened.document);
    expect(savedWords(opened.document)).toContain('put');
    second.revert(opened.document);
    expect(changedBox(afterFirst, pixels(opened.document, 0))).toBeNull();
  });

  it('typing letter by letter with saves between keeps every resource the saved page names', async () => {
    const opened = open(0);
    const run = runWith(opened.document, 0, 'Scanned words stay searchable');
    // The editor serialises the document ahead of a save while the user types.
    for (const typed of [' t', ' to', ' today']) {
      new EditTextCommand(opened.context, 0, run.id, `Scanned words stay searchable${typed}`).apply(
        opened.document,
      );
      exportDocument(opened.document);
    }
    const poppler = await popplerText(exportDocument(opened.document).bytes);
    if (poppler !== null) {
      expect(poppler.complaints).toBe('');
      expect(poppler.text).toContain('searchable today');
    }
  });

  it('a word typed at the end of a scanned paragraph lands after its last word', () => {
    const opened = open(0, 'auto');
    const run = opened.document.page(0).runs[0]!;
    expect(run.text.split('\n')).toHaveLength(3);
    const before = pixels(opened.document, 0);
    const command = new EditTextCommand(opened.context, 0, run.id, `${run.text} today`);
    command.apply(opened.document);
    const changed = changedBox(before, pixels(opened.document, 0))!;
    // Only the new word's place changes: right of "searchable" on the last line.
    expect(changed.left).toBeGreaterThan(150);
    expect(changed.top).toBeLessThan(120);
    expect(savedWords(opened.document)).toContain('today');
  });

  it('a moved scanned line leaves paper behind, shows its own pixels at the new place, and undoes', () => {
    const opened = open(0);
    const run = runWith(opened.document, 0, 'Scanned words stay searchable');
    const left = run.bounds.x;
    const right = run.bounds.x + run.bounds.width;
    const baseline = run.matrix.f;
    const before = pixels(opened.document, 0);
    const command = new ScannedRunCommand(opened.context, 0, run.id, { kind: 'move', dx: 40, dy: -60 });
    command.apply(opened.document);
    const after = pixels(opened.document, 0);
    const line = (x: number, y: number) => ({ x, y: y - 4, width: right - left, height: 16 });
    expect(analyseInk(after, line(left, baseline))).toBeNull();
    const moved = analyseInk(after, line(left + 40, baseline - 60));
    expect(moved).not.toBeNull();
    expect(Math.abs(moved!.rect.x - (analyseInk(before, line(left, baseline))!.rect.x + 40))).toBeLessThan(1);
    expect(savedWords(opened.document)).toContain('searchable');
    command.revert(opened.document);
    expect(changedBox(before, pixels(opened.document, 0))).toBeNull();
  });

  it.each([
    {
      name: 'a face change redraws the line in that face',
      make: (run: TextRun) => new SetFontFamilyCommand(open(0).context, 0, run.id, 'Times-Roman'),
      check: (record: ScanRecord, objects: number[]) => {
        expect(record.override.family).toBe('Times-Roman');
        expect(objects.some((object) => engine.FPDFTextObj_GetTextRenderMode(object) === 0)).toBe(true);
      },
    },
    {
      name: 'an outline draws the line with outlined glyphs',
      make: (run: TextRun) => new SetTextOutlineCommand(0, run.id, { r: 200, g: 0, b: 0, a: 255 }, 1),
      check: (record: ScanRecord, objects: number[]) => {
        expect(record.override.outline).toEqual({ colour: { r: 200, g: 0, b: 0, a: 255 }, width: 1 });
        expect(objects.some((object) => engine.FPDFTextObj_GetTextRenderMode(object) === 2)).toBe(true);
      },
    },
    {
      name: 'a larger size draws the words whole at that size',
      make: (run: TextRun) => new SetFontSizeCommand(0, run.id, 28),
      check: (record: ScanRecord, objects: number[], document: EditorDocument) => {
        expect(record.override.fontSize).toBeGreaterThan(25);
        // Pictures of 28 pt type, not cut down to the height of the scan's 14 pt type.
        const heights = objects
          .filter((object) => engine.FPDFPageObj_GetType(object) === 3)
          .map((object) => {
            const box = objectBox(document.memory, object)!;
            return box[3] - box[1];
          });
        expect(Math.max(...heights)).toBeGreaterThan(22);
      },
    },
  ])('$name on a scanned run, keeping it searchable, and undo restores the scan', ({ make, check }) => {
    const opened = open(0);
    const run = runWith(opened.document, 0, 'Scanned words stay searchable');
    const before = pixels(opened.document, 0);
    const command = routeScannedRuns(opened.document, make(run), opened.context);
    expect(command).toBeInstanceOf(ScannedRunCommand);
    command.apply(opened.document);
    expect(changedBox(before, pixels(opened.document, 0))).not.toBeNull();
    check(run.scanEdit as ScanRecord, (run.scanEdit as ScanRecord).created, opened.document);
    for (const word of ['Scanned', 'words', 'stay', 'searchable'])
      expect(savedWords(opened.document)).toContain(word);
    command.revert(opened.document);
    expect(changedBox(before, pixels(opened.document, 0))).toBeNull();
  });

  it('a word typed into a scanned line moves with it when the line is moved', () => {
    const opened = open(0);
    const { run } = edit(opened, 0, 'Scanned words stay searchable', 'Scanned words stay searchable today');
    const typed = (run.scanEdit as ScanRecord).created.find(
      (object) => engine.FPDFPageObj_GetType(object) === 3,
    )!;
    const [left, , right] = objectBox(opened.document.memory, typed)!;
    new ScannedRunCommand(opened.context, 0, run.id, { kind: 'move', dx: 0, dy: -60 }).apply(opened.document);
    const line = (y: number) => ({ x: left, y: y - 4, width: right - left, height: 16 });
    const after = pixels(opened.document, 0);
    expect(analyseInk(after, line(run.matrix.f))).not.toBeNull();
    expect(analyseInk(after, line(run.matrix.f + 60))).toBeNull();
  });

  it('leaves commands on printed text as they are', async () => {
    const document = EditorDocument.open(
      engine,
      await buildPdf([{ texts: [{ text: 'Printed', x: 72, y: 700 }] }]),
    );
    populate(document, document.page(0), 'line');
    const run = document.page(0).runs[0]!;
    const command = new MoveTextRunCommand(0, run.id, 5, 0);
    expect(routeScannedRuns(document, command, open(0).context)).toBe(command);
    document.dispose();
  });
});
