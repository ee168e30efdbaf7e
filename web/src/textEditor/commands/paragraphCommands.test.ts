// @vitest-environment node
import { beforeAll, describe, expect, it, vi } from 'vitest';

import type { PdfiumEngine } from '../engine/pdfiumEngine';
import { loadTestEngine } from '../engine/testEngine';
import { EditorDocument } from '../model/editorDocument';
import { objectBox, objectMatrix } from '../model/engineReads';
import type { GroupingMode } from '../model/types';
import { EditTextCommand } from '../plans/editText';
import { exportDocument } from '../save/exportDocument';
import { buildPdf } from '../testing/buildPdf';
import { pageTexts } from '../testing/engineText';
import { AlignParagraphLinesCommand, type LineAlignMode } from './alignParagraphLines';
import { newBlockStart, type ZOrderMode } from './changeZOrder';
import { MergeRunsCommand } from './mergeRuns';
import { openForEdit } from './openForEdit';

vi.setConfig({ testTimeout: 60_000, hookTimeout: 60_000 });

let engine: PdfiumEngine;
let lines: Uint8Array;
beforeAll(async () => {
  engine = await loadTestEngine();
  lines = await buildPdf([
    {
      texts: [
        { text: 'A rather longer first line', x: 72, y: 700 },
        { text: 'short', x: 72, y: 686 },
        { text: 'middle sized line', x: 72, y: 672 },
      ],
    },
  ]);
});

const open = (mode: GroupingMode) => openForEdit(engine, lines, mode);

/** Left and right edge of each text object on the page, in list order. */
function edges(document: EditorDocument, handle: number): { left: number; right: number }[] {
  return Array.from({ length: engine.FPDFPage_CountObjects(handle) }, (_, i) => {
    const box = objectBox(document.memory, engine.FPDFPage_GetObject(handle, i))!;
    return { left: box[0], right: box[2] };
  });
}

describe('align-paragraph-lines', () => {
  it.each([
    ['left', (line: { left: number; right: number }) => line.left],
    ['right', (line: { left: number; right: number }) => line.right],
    ['center-h', (line: { left: number; right: number }) => (line.left + line.right) / 2],
  ] as const)(
    '%s: every line meets the paragraph, in the saved file too; revert puts them back',
    (mode, edge) => {
      const { document, page } = open('auto');
      const paragraph = page.runs[0]!;
      expect(paragraph.paragraphLineSlots).toHaveLength(3);
      const before = edges(document, page.handle);
      const matrices = before.map((_, i) =>
        objectMatrix(document.memory, engine.FPDFPage_GetObject(page.handle, i)),
      );
      const command = new AlignParagraphLinesCommand(0, paragraph.id, mode as LineAlignMode);
      command.apply(document);
      const after = edges(document, page.handle).map(edge);
      for (const value of after) expect(value).toBeCloseTo(after[0]!, 1);
      const saved = EditorDocument.open(engine, exportDocument(document).bytes);
      const savedEdges = edges(saved, saved.page(0).handle).map(edge);
      for (const value of savedEdges) expect(value).toBeCloseTo(savedEdges[0]!, 1);
      saved.dispose();
      command.revert(document);
      expect(
        before.map((_, i) => objectMatrix(document.memory, engine.FPDFPage_GetObject(page.handle, i))),
      ).toEqual(matrices);
      document.dispose();
    },
  );

  it('a single line is not a paragraph to align', () => {
    const { document, page } = open('line');
    expect(() => new AlignParagraphLinesCommand(0, page.runs[0]!.id, 'right').apply(document)).toThrow();
    document.dispose();
  });
});

describe('merge-runs', () => {
  it('joins runs top line first under the topmost run, and the paragraph edits and saves', () => {
    const { document, page, writer } = open('line');
    const [first, second, third] = page.runs;
    const order = page.runs.map((run) => run.id);
    const merge = new MergeRunsCommand(0, [third!.id, first!.id]);
    merge.apply(document);
    const merged = page.findRun(first!.id)!;
    expect(merged.text).toBe('A rather longer first line\nmiddle sized line');
    expect(merged.paragraphLineSlots).toHaveLength(2);
    expect(page.runs.map((run) => run.id)).toEqual([first!.id, second!.id]);
    expect(merge.describe()).toBe('Merge 2 runs into a paragraph');

    const edit = new EditTextCommand(
      { writer },
      0,
      merged.id,
      'A rather longer first line\nmiddle sized word',
    );
    edit.apply(document);
    expect(pageTexts(engine, exportDocument(document).bytes)?.[0]).toContain('middle sized word');
    edit.revert(document);
    merge.revert(document);
    expect(page.runs.map((run) => run.id)).toEqual(order);
    expect(page.findRun(first!.id)).toBe(first);
    document.dispose();
  });

  it('needs two runs', () => {
    const { document, page } = open('line');
    expect(() => new MergeRunsCommand(0, [page.runs[0]!.id, page.runs[0]!.id]).apply(document)).toThrow();
    document.dispose();
  });
});

describe('stacking order', () => {
  // Indices of the members in a page of `total` objects → where their block starts, or null.
  it.each<[string, number[], number, ZOrderMode, number | null]>([
    ['to front', [1], 4, 'to-front', 3],
    ['to front when already one block at the end', [2, 3], 4, 'to-front', null],
    ['to front gathers a split block', [1, 3], 4, 'to-front', 2],
    ['to back', [2, 3], 4, 'to-back', 0],
    ['to back when already first', [0, 1], 4, 'to-back', null],
    ['forward past the next object', [1], 4, 'forward', 2],
    ['forward from the top', [3], 4, 'forward', null],
    ['backward behind the previous object', [2], 4, 'backward', 1],
    ['backward from the bottom', [0], 4, 'backward', null],
    ['nothing when every object is a member', [0, 1], 2, 'to-front', null],
    ['nothing without members', [], 3, 'to-back', null],
  ])('%s', (_, indices, total, mode, start) => {
    expect(newBlockStart(indices, total, mode)).toBe(start);
  });
});
