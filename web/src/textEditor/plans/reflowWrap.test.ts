// @vitest-environment node
import { beforeAll, describe, expect, it, vi } from 'vitest';

import type { PdfiumEngine } from '../engine/pdfiumEngine';
import { loadTestEngine } from '../engine/testEngine';
import { EditorDocument } from '../model/editorDocument';
import { objectMatrix } from '../model/engineReads';
import type { PageModel } from '../model/pageModel';
import { populate } from '../model/populate';
import type { TextRun } from '../model/types';
import { buildPdf, helveticaWidth, type TextItem } from '../testing/buildPdf';
import { openForEdit } from '../commands/openForEdit';
import { exportDocument } from '../save/exportDocument';
import { popplerText } from '../testing/qpdf';
import { ReflowWrapCommand } from './reflowWrap';

// The real engine under a loaded machine: generous time per test, never a fixed wait.
vi.setConfig({ testTimeout: 60_000, hookTimeout: 60_000 });

let engine: PdfiumEngine;
beforeAll(async () => {
  engine = await loadTestEngine();
});

async function wordsOnLine(words: string[], y: number): Promise<TextItem[]> {
  const items: TextItem[] = [];
  let x = 72;
  for (const word of words) {
    items.push({ text: word, x, y });
    x += (await helveticaWidth(word, 12)) + 3.3;
  }
  return items;
}

async function open(texts: TextItem[]) {
  const document = EditorDocument.open(engine, await buildPdf([{ texts }]));
  const page = document.page(0);
  populate(document, page);
  return { document, page };
}

const matrices = (document: EditorDocument, page: PageModel) =>
  Array.from({ length: engine.FPDFPage_CountObjects(page.handle) }, (_, i) =>
    objectMatrix(document.memory, engine.FPDFPage_GetObject(page.handle, i)),
  );

describe('reflow wrap', () => {
  it('breaks a long line into lines of the width, one line height apart, and reverts', async () => {
    const { document, page } = await open(
      await wordsOnLine(['alpha', 'beta', 'gamma', 'delta', 'epsilon'], 700),
    );
    const run = page.runs[0] as TextRun;
    expect(run.text).toBe('alpha beta gamma delta epsilon');
    const before = matrices(document, page);
    const model = { ...structuredClone(run), dirty: true };
    const command = new ReflowWrapCommand(0, run.id, 70, true);
    command.apply(document);
    expect(run.text.split('\n').length).toBeGreaterThanOrEqual(3);
    expect(run.text.replace(/\s/g, '')).toBe('alphabetagammadeltaepsilon');
    const baselines = run.paragraphLineSlots.map((slot) => slot.baselineY);
    expect(baselines[0]).toBeCloseTo(700);
    expect((baselines[0] as number) - (baselines[1] as number)).toBeCloseTo(14.4);
    expect(run.paragraphSoftStarts.slice(1).every(Boolean)).toBe(true);
    expect(run.wrapWidthPt).toBe(70);
    for (const slot of run.paragraphLineSlots) {
      for (const bounds of slot.mergedFromBounds) expect(bounds.right).toBeLessThanOrEqual(72 + 70 + 0.5);
    }
    command.revert(document);
    expect(matrices(document, page)).toEqual(before);
    expect(run).toEqual(model);
    document.dispose();
  });

  it('keeps hard line breaks and does nothing implicitly when every line fits', async () => {
    const first = await wordsOnLine(['one', 'two'], 700);
    const second = await wordsOnLine(['three', 'four'], 686);
    const { document, page } = await open([...first, ...second]);
    const run = page.runs[0] as TextRun;
    expect(run.text).toBe('one two\nthree four');
    const implicit = new ReflowWrapCommand(0, run.id, 400);
    implicit.apply(document);
    expect(run.text).toBe('one two\nthree four');
    expect(page.dirty).toBe(false);
    new ReflowWrapCommand(0, run.id, 500, true).apply(document);
    expect(run.text).toBe('one two\nthree four');
    expect(run.paragraphSoftStarts).toEqual([false, false]);
    document.dispose();
  });

  it('wraps a line drawn as one object, drawing its words one object each, and reverts', async () => {
    const sentence = 'alpha beta gamma delta epsilon';
    const { document, page } = openForEdit(
      engine,
      await buildPdf([{ texts: [{ text: sentence, x: 72, y: 700 }] }]),
    );
    const run = page.runs[0] as TextRun;
    expect(run.text).toBe(sentence);
    const object = run.pdfiumObjPtr;
    // A width the line already fits leaves its one object alone.
    new ReflowWrapCommand(0, run.id, 400, true).apply(document);
    expect(engine.FPDFPage_CountObjects(page.handle)).toBe(1);
    expect(run.pdfiumObjPtr).toBe(object);
    const before = matrices(document, page);
    const model = { ...structuredClone(run), dirty: true };
    const command = new ReflowWrapCommand(0, run.id, 70, true);
    command.apply(document);
    const lines = run.text.split('\n');
    expect(lines.length).toBeGreaterThanOrEqual(3);
    expect(lines.join(' ')).toBe(sentence);
    const baselines = run.paragraphLineSlots.map((slot) => slot.baselineY);
    expect((baselines[0] as number) - (baselines[1] as number)).toBeCloseTo(14.4);
    for (const slot of run.paragraphLineSlots)
      for (const bounds of slot.mergedFromBounds) expect(bounds.right).toBeLessThanOrEqual(72 + 70 + 0.5);
    const read = await popplerText(exportDocument(document).bytes);
    if (read) expect(read.text.trim().split(/\n+/u)).toEqual(lines);
    command.revert(document);
    expect(matrices(document, page)).toEqual(before);
    expect(run).toEqual(model);
    document.dispose();
  });
});
