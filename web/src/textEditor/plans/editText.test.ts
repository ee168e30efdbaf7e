// @vitest-environment node
import { beforeAll, describe, expect, it, vi } from 'vitest';

import type { PdfiumEngine } from '../engine/pdfiumEngine';
import { loadTestEngine } from '../engine/testEngine';
import { EditorDocument } from '../model/editorDocument';
import { objectMatrix, textObjectText } from '../model/engineReads';
import type { PageModel } from '../model/pageModel';
import { populate } from '../model/populate';
import type { GroupingMode, TextRun } from '../model/types';
import { exportDocument } from '../save/exportDocument';
import { buildPdf, helveticaWidth, type PageSpec } from '../testing/buildPdf';
import { embeddedFontPdf } from '../testing/embeddedFontPdf';
import { NOTO_SANS_BOLD, readLocalFile } from '../testing/nodeFiles';
import { qpdfCheck } from '../testing/qpdf';
import { UnicodeFallbackFont } from '../writer/fallbackFonts';
import { TextWriter } from '../writer/textWriter';
import { EditTextCommand } from './editText';

// The real engine under a loaded machine: generous time per test, never a fixed wait.
vi.setConfig({ testTimeout: 60_000, hookTimeout: 60_000 });

let engine: PdfiumEngine;
beforeAll(async () => {
  engine = await loadTestEngine();
});

async function setup(spec: PageSpec, grouping: GroupingMode = 'auto') {
  const document = EditorDocument.open(engine, await buildPdf([spec]));
  const page = document.page(0);
  populate(document, page, grouping);
  const writer = new TextWriter(document, {
    strategy: () => 'helvetica',
    unicodeFont: new UnicodeFallbackFont(async () => null),
  });
  return { document, page, writer, context: { writer } };
}

/** Every object of the page with its text and matrix, in list order. */
function pageState(document: EditorDocument, page: PageModel): string[] {
  const textPage = engine.FPDFText_LoadPage(page.handle);
  try {
    const count = engine.FPDFPage_CountObjects(page.handle);
    return Array.from({ length: count }, (_, i) => {
      const object = engine.FPDFPage_GetObject(page.handle, i);
      const m = objectMatrix(document.memory, object);
      const text =
        engine.FPDFPageObj_GetType(object) === 1 ? textObjectText(document.memory, object, textPage) : '';
      return `${object}:${text}:${[m.a, m.b, m.c, m.d, m.e, m.f].map((v) => v.toFixed(2)).join(',')}`;
    });
  } finally {
    engine.FPDFText_ClosePage(textPage);
  }
}

function leftOf(document: EditorDocument, object: number): number {
  const ptr = document.memory.scratch('left', 16);
  engine.FPDFPageObj_GetBounds(object, ptr, ptr + 4, ptr + 8, ptr + 12);
  return document.memory.f32(ptr, 0);
}

async function threePieces() {
  const w = await helveticaWidth('AB', 12);
  return {
    texts: [0, 1, 2].map((i) => ({ text: ['AB', 'CD', 'EF'][i] as string, x: 72 + i * (w + 4), y: 700 })),
    w,
  };
}

describe('edit-text plans on the real engine', () => {
  it('inserts a typed character between two objects and pushes the right one along', async () => {
    const { texts } = await threePieces();
    const { document, page, context } = await setup({ texts });
    const run = page.runs[0] as TextRun;
    expect(run.text).toBe('AB CD EF');
    const [, cd, ef] = run.mergedFromPtrs as [number, number, number];
    const cdBefore = leftOf(document, cd);
    const efBefore = leftOf(document, ef);
    const command = new EditTextCommand(context, 0, run.id, 'AB XCD EF');
    command.apply(document);
    expect(command.strategy).toBe('partial');
    expect(run.text).toBe('AB XCD EF');
    const x = run.mergedFromPtrs[1] as number;
    expect(leftOf(document, x)).toBeCloseTo(cdBefore, 0);
    expect(leftOf(document, cd)).toBeGreaterThan(cdBefore + 5);
    expect(leftOf(document, ef) - efBefore).toBeCloseTo(leftOf(document, cd) - cdBefore, 1);
    expect(run.mergedFromTexts).toEqual(['AB', 'X', 'CD', 'EF']);
    document.dispose();
  });

  it('removes a deleted word and pulls the rest left', async () => {
    const { texts } = await threePieces();
    const { document, page, context } = await setup({ texts });
    const run = page.runs[0] as TextRun;
    const [, cd, ef] = run.mergedFromPtrs as [number, number, number];
    const cdLeft = leftOf(document, cd);
    new EditTextCommand(context, 0, run.id, 'AB EF').apply(document);
    expect(run.mergedFromPtrs).toEqual([run.mergedFromPtrs[0], ef]);
    expect(leftOf(document, ef)).toBeCloseTo(cdLeft, 1);
    expect(pageState(document, page).some((entry) => entry.startsWith(`${cd}:`))).toBe(false);
    document.dispose();
  });

  const paragraph: PageSpec = {
    texts: ['First line', 'Second line', 'Third line'].map((text, i) => ({ text, x: 72, y: 700 - i * 14 })),
  };

  it('edits one slot of a paragraph and leaves the other slots objects untouched', async () => {
    const { document, page, context } = await setup(paragraph);
    const run = page.runs[0] as TextRun;
    const before = pageState(document, page);
    const command = new EditTextCommand(context, 0, run.id, 'First line\nSecond lines\nThird line');
    command.apply(document);
    expect(command.strategy).toBe('paragraph');
    const after = pageState(document, page);
    expect(after.filter((entry) => /:(First|Third) line:/.test(entry))).toEqual(
      before.filter((entry) => /:(First|Third) line:/.test(entry)),
    );
    expect(run.paragraphLineSlots.map((slot) => [slot.startChar, slot.endChar])).toEqual([
      [0, 10],
      [11, 23],
      [24, 34],
    ]);
    document.dispose();
  });

  it.each([
    ['an insertion', 'AB XCD EF'],
    ['a deletion', 'AB EF'],
    ['a changed piece', 'AB CxD EF'],
    ['a full rewrite', 'Something else entirely'],
    ['a rewrite into two lines', 'AB\nCD EF'],
  ])('apply and revert of %s restore the page objects, matrices and model', async (_name, next) => {
    const { texts } = await threePieces();
    const { document, page, context } = await setup({ texts: [...texts, { text: 'Other', x: 72, y: 500 }] });
    const run = page.runs.find((candidate) => candidate.text === 'AB CD EF') as TextRun;
    const before = pageState(document, page);
    const model = { ...structuredClone(run), dirty: true };
    const command = new EditTextCommand(context, 0, run.id, next);
    command.apply(document);
    expect(run.text).toBe(next);
    command.revert(document);
    expect(pageState(document, page)).toEqual(before);
    expect(run).toEqual(model);
    command.apply(document);
    expect(run.text).toBe(next);
    document.dispose();
  });

  it('rewrites a paragraph into new lines when lines are added', async () => {
    const { document, page, context } = await setup(paragraph);
    const run = page.runs[0] as TextRun;
    const command = new EditTextCommand(
      context,
      0,
      run.id,
      'First line\nSecond line\nThird line\nFourth line',
    );
    command.apply(document);
    expect(run.paragraphLineSlots).toHaveLength(4);
    expect(run.paragraphLineSlots[3]?.baselineY).toBeCloseTo(700 - 3 * 14, 0);
    document.dispose();
  });

  it('gets an edit inside a form XObject into the saved file', async () => {
    const { document, page, context } = await setup(
      {
        texts: [{ text: 'Outside', x: 72, y: 700 }],
        formTexts: {
          texts: [
            { text: 'Inside', x: 10, y: 20 },
            { text: 'Other', x: 10, y: 60 },
          ],
          x: 100,
          y: 300,
        },
      },
      'line',
    );
    const inside = page.runs.find((run) => run.text === 'Inside') as TextRun;
    expect(inside.containerPtr).not.toBe(0);
    new EditTextCommand(context, 0, inside.id, 'Inxide').apply(document);
    const saved = exportDocument(document).bytes;
    document.dispose();
    const reopened = EditorDocument.open(engine, saved);
    const reread = reopened.page(0);
    populate(reopened, reread, 'line');
    const texts = reread.runs.map((run) => run.text).sort();
    expect(texts).toEqual(['Inxide', 'Other', 'Outside']);
    const moved = reread.runs.find((run) => run.text === 'Inxide') as TextRun;
    expect(moved.matrix.e).toBeCloseTo(110, 0);
    expect(moved.matrix.f).toBeCloseTo(320, 0);
    reopened.dispose();
    const check = await qpdfCheck(saved);
    if (check) expect(check).toMatchObject({ ok: true });
  });

  it('does nothing when the text is unchanged, and names itself', async () => {
    const { document, page, context } = await setup({ texts: [{ text: 'Same', x: 72, y: 700 }] });
    const run = page.runs[0] as TextRun;
    const command = new EditTextCommand(context, 0, run.id, 'Same');
    command.apply(document);
    expect(command.strategy).toBe('unchanged');
    expect(page.dirty).toBe(false);
    expect(command.describe()).toBe(`Type into ${run.id}`);
    expect(command.coalesceKey()).toBe(`edit-text:0:${run.id}`);
    document.dispose();
  });

  it('draws a letter the document never used in its font in the standard face of the same weight', async () => {
    // An embedded font's program names its family without the weight ("Noto Sans"); the
    // base font name keeps it ("NotoSans-Bold"). The new letter must not be drawn light.
    const bold = await readLocalFile(NOTO_SANS_BOLD);
    expect(bold).not.toBeNull();
    const document = EditorDocument.open(
      engine,
      await embeddedFontPdf(engine, bold as Uint8Array, [{ text: 'Hallo', x: 72, y: 700 }]),
    );
    const page = document.page(0);
    populate(document, page);
    const writer = new TextWriter(document, {
      strategy: () => 'helvetica',
      unicodeFont: new UnicodeFallbackFont(async () => null),
    });
    const objects = () =>
      Array.from({ length: engine.FPDFPage_CountObjects(page.handle) }, (_, i) =>
        engine.FPDFPage_GetObject(page.handle, i),
      );
    const before = new Set(objects());
    const run = page.runs[0] as TextRun;
    new EditTextCommand({ writer }, 0, run.id, 'HalloQ').apply(document);
    const added = objects().filter((object) => !before.has(object));
    expect(added).toHaveLength(1);
    const font = engine.FPDFTextObj_GetFont(added[0] as number);
    const name = document.memory.utf8(
      (buffer, bytes) => engine.FPDFFont_GetBaseFontName(font, buffer, bytes),
      'name',
    );
    expect(name).toBe('Helvetica-Bold');
    document.dispose();
  });
});
