// @vitest-environment node
import { beforeAll, describe, expect, it, vi } from 'vitest';

import type { PdfiumEngine } from '../engine/pdfiumEngine';
import { loadTestEngine } from '../engine/testEngine';
import { EditorDocument } from '../model/editorDocument';
import { fillOrBlack, objectMatrix, textObjectText } from '../model/engineReads';
import type { PageModel } from '../model/pageModel';
import type { PlanContext } from '../plans/planContext';
import { exportDocument } from '../save/exportDocument';
import { buildPdf, type PageSpec } from '../testing/buildPdf';
import { pageTexts } from '../testing/engineText';
import { qpdfCheck } from '../testing/qpdf';
import type { Command } from './command';
import { DeleteObjectCommand } from './deleteObject';
import { DuplicateRunCommand } from './duplicateRun';
import { InsertTextCommand } from './insertText';
import { MoveTextRunCommand } from './moveTextRun';
import { openForEdit } from './openForEdit';
import { SetColourCommand } from './setColour';
import { SetFontSizeCommand } from './setFontSize';
import { SetLockCommand } from './setLock';

vi.setConfig({ testTimeout: 60_000, hookTimeout: 60_000 });

let engine: PdfiumEngine;
let plain: Uint8Array;
let inForm: Uint8Array;
beforeAll(async () => {
  engine = await loadTestEngine();
  plain = await buildPdf([
    {
      texts: [
        { text: 'Hello world', x: 72, y: 700, colour: [0.2, 0.4, 0.6] },
        { text: 'Other line', x: 72, y: 500 },
      ],
    },
  ]);
  inForm = await buildPdf([
    {
      texts: [{ text: 'Other line', x: 72, y: 500 }],
      formTexts: { texts: [{ text: 'Hello world', x: 10, y: 50 }], x: 100, y: 400 },
    },
  ]);
});

function open(bytes: Uint8Array) {
  const setup = openForEdit(engine, bytes);
  const hello = setup.page.runs.find((run) => run.text === 'Hello world');
  if (!hello) throw new Error('the fixture has no "Hello world" run');
  return { ...setup, hello };
}

/** Every object on the page with its text, matrix and fill, in list order. */
function pageState(document: EditorDocument, page: PageModel): string[] {
  const textPage = engine.FPDFText_LoadPage(page.handle);
  try {
    return Array.from({ length: engine.FPDFPage_CountObjects(page.handle) }, (_, i) => {
      const object = engine.FPDFPage_GetObject(page.handle, i);
      const m = objectMatrix(document.memory, object);
      const fill = fillOrBlack(document.memory, object);
      const text =
        engine.FPDFPageObj_GetType(object) === 1 ? textObjectText(document.memory, object, textPage) : '';
      return `${object}:${text}:${[m.a, m.b, m.c, m.d, m.e, m.f].map((v) => v.toFixed(2)).join(',')}:${fill.r},${fill.g},${fill.b}`;
    });
  } finally {
    engine.FPDFText_ClosePage(textPage);
  }
}

type Make = (setup: ReturnType<typeof open>) => Command;

// Each case: what the saved page must say, and what it must no longer say.
const CASES: Array<[string, Make, string[], string | null]> = [
  [
    'move-text-run',
    ({ hello }) => new MoveTextRunCommand(0, hello.id, 30, -20),
    ['Hello world', 'Other line'],
    null,
  ],
  ['delete-object', ({ hello }) => new DeleteObjectCommand(0, hello.id), ['Other line'], 'Hello'],
  [
    'set-colour',
    ({ hello }) => new SetColourCommand(0, hello.id, { r: 200, g: 0, b: 0, a: 255 }),
    ['Hello world', 'Other line'],
    null,
  ],
  [
    'set-font-size',
    ({ hello }) => new SetFontSizeCommand(0, hello.id, 24),
    ['Hello world', 'Other line'],
    null,
  ],
  [
    'set-lock',
    ({ hello }) => new SetLockCommand(0, { runId: hello.id }, true),
    ['Hello world', 'Other line'],
    null,
  ],
  [
    'insert-text',
    ({ context }) => new InsertTextCommand(context, 0, 300, 300, 'New text'),
    ['New text', 'Hello world'],
    null,
  ],
  [
    'duplicate-run',
    ({ context, hello }) => new DuplicateRunCommand(context, 0, hello.id),
    ['Hello world', 'Hello world'],
    null,
  ],
];

const runState = (page: PageModel) =>
  page.runs.map((run) => `${run.id}:${run.text}:${run.fontSize}:${run.bounds.x.toFixed(2)}:${run.fill.r}`);

describe('run commands', () => {
  it.each(CASES)('%s on the page: revert restores every object, matrix and colour', (_, make) => {
    const setup = open(plain);
    const { document, page } = setup;
    const before = pageState(document, page);
    const runsBefore = runState(page);
    const command = make(setup);
    command.apply(document);
    command.revert(document);
    expect(pageState(document, page)).toEqual(before);
    expect(runState(page)).toEqual(runsBefore);
    document.dispose();
  });

  // Objects inside a form come back on the page (the engine cannot put them back into
  // the form), so there the model and the saved text are what must be restored.
  it.each(CASES)('%s inside a form object: revert restores the model and the saved text', (_, make) => {
    const setup = open(inForm);
    const { document, page } = setup;
    const textBefore = pageTexts(engine, inForm);
    const runsBefore = runState(page);
    const command = make(setup);
    command.apply(document);
    command.revert(document);
    expect(runState(page)).toEqual(runsBefore);
    expect(pageTexts(engine, exportDocument(document).bytes)).toEqual(textBefore);
    document.dispose();
  });

  it.each(
    CASES.flatMap(([name, make, present, absent]) => [
      [name, 'on the page', () => plain, make, present, absent] as const,
      [name, 'inside a form object', () => inForm, make, present, absent] as const,
    ]),
  )('%s %s: the saved file is sound and says the new text', async (_, __, fixture, make, present, absent) => {
    const setup = open(fixture());
    const command = make(setup);
    command.apply(setup.document);
    const saved = exportDocument(setup.document, 'fixture.pdf');
    const check = await qpdfCheck(saved.bytes);
    if (check) expect(check.output).toMatch(/No syntax or stream encoding errors/);
    const text = pageTexts(engine, saved.bytes)?.[0] ?? '';
    // A phrase listed twice must be said twice.
    for (const phrase of new Set(present))
      expect(text.split(phrase).length - 1).toBeGreaterThanOrEqual(
        present.filter((p) => p === phrase).length,
      );
    if (absent) expect(text).not.toContain(absent);
    setup.document.dispose();
  });
});

describe('placed text', () => {
  it('a duplicated two-line paragraph is one line joined by a space', async () => {
    const bytes = await buildPdf([
      {
        texts: [
          { text: 'First line', x: 72, y: 700 },
          { text: 'second line', x: 72, y: 686 },
        ],
      } satisfies PageSpec,
    ]);
    const { document, page, writer } = openForEdit(engine, bytes, 'auto');
    const paragraph = page.runs.find((run) => run.text.includes('\n'));
    expect(paragraph?.text).toBe('First line\nsecond line');
    const command = new DuplicateRunCommand({ writer }, 0, paragraph!.id);
    command.apply(document);
    const copy = page.findRun(command.newRunId!);
    expect(copy?.text).toBe('First line second line');
    expect(pageTexts(engine, exportDocument(document).bytes)?.[0]).toContain('First line second line');
    document.dispose();
  });

  it.each([
    ['insert-text', (context: PlanContext) => new InsertTextCommand(context, 0, 100, 100, 'Ωμέγα')],
    ['duplicate-run', (context: PlanContext, id: string) => new DuplicateRunCommand(context, 0, id)],
  ])('%s records what no font can draw, so the save warns of it', async (_, make) => {
    const bytes = await buildPdf([{ texts: [{ text: 'Plain', x: 72, y: 700 }] }]);
    const { document, page, writer } = openForEdit(engine, bytes);
    const run = page.runs[0]!;
    run.text = 'Ωμέγα';
    const command = make({ writer }, run.id);
    try {
      command.apply(document);
    } catch {
      // Nothing drawable is the command's failure; the dropped record is what matters here.
    }
    expect(writer.droppedCharacters().sort()).toEqual([...'Ωμέγα'].sort());
    document.dispose();
  });
});
