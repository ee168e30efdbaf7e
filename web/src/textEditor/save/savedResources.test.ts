// @vitest-environment node
import { beforeAll, describe, expect, it, vi } from 'vitest';

import type { Command } from '../commands/command';
import { makeCommand } from '../commands/commandTable';
import { tinyJpeg } from '../commands/objectsPdf';
import { openForEdit } from '../commands/openForEdit';
import type { PdfiumEngine } from '../engine/pdfiumEngine';
import { loadTestEngine } from '../engine/testEngine';
import type { EditorDocument } from '../model/editorDocument';
import { populate } from '../model/populate';
import type { PlanContext } from '../plans/planContext';
import { bytesToLatin1, latin1ToBytes } from '../pdfRaw/latin1';
import { parseRawIndex } from '../pdfRaw/rawIndex';
import { dictEntries } from '../pdfRaw/tokenizer';
import { classicPdf, stream } from '../testing/assemblePdf';
import { InsertTableCommand } from '../tables/tableCommands';
import { qpdfCheck } from '../testing/qpdf';
import { undefinedNames } from '../testing/resourceNames';
import { exportDocument } from './exportDocument';
import { serialize } from './serialize';
import type { CharcodeRequest } from '../writer/serverRequest';
import { TextWriter } from '../writer/textWriter';

// Other readers drop what a page names but its resources do not define (poppler:
// "ExtGState 'FXE2' is unknown"). The editor serialises the document ahead of a save
// while the user keeps editing, so each case saves between its steps as well.

vi.setConfig({ testTimeout: 60_000, hookTimeout: 60_000 });

let engine: PdfiumEngine;
beforeAll(async () => {
  engine = await loadTestEngine();
});

const lines = (items: [text: string, y: number, faint?: boolean][]) =>
  stream(
    items
      .map(([text, y, faint]) => `q ${faint ? '/GS1 gs ' : ''}BT /F1 12 Tf 20 ${y} Td (${text}) Tj ET Q`)
      .join('\n'),
  );

/** Two pages sharing the resources their parent gives them; the half-transparent lines use /GS1. */
const sharedResources = () =>
  latin1ToBytes(
    classicPdf([
      { num: 1, body: '<< /Type /Catalog /Pages 2 0 R >>' },
      {
        num: 2,
        body: '<< /Type /Pages /Kids [3 0 R 5 0 R] /Count 2 /MediaBox [0 0 300 300] /Resources 7 0 R >>',
      },
      { num: 3, body: '<< /Type /Page /Parent 2 0 R /Contents 4 0 R >>' },
      {
        num: 4,
        body: lines([
          ['First line', 250],
          ['Second line', 220],
          ['Faint one', 190, true],
          ['Faint two', 160, true],
        ]),
      },
      { num: 5, body: '<< /Type /Page /Parent 2 0 R /Contents 6 0 R >>' },
      {
        num: 6,
        body: lines([
          ['Other page', 250],
          ['Faint three', 220, true],
        ]),
      },
      {
        num: 7,
        body: '<< /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >> /ExtGState << /GS1 << /ca 0.5 >> >> >>',
      },
    ]),
  );

type Step = (setup: {
  document: EditorDocument;
  context: PlanContext;
  runId: RunFinder;
}) => Command | 'serialise';
type RunFinder = (pageIndex: number, text: string) => string;

const edit =
  (pageIndex: number, from: string, to: string): Step =>
  ({ context, runId }) =>
    makeCommand('edit-text', context, { pageIndex, runId: runId(pageIndex, from), nextText: to });
const serialise: Step = () => 'serialise';
const image =
  (x: number): Step =>
  ({ context }) =>
    makeCommand('insert-image', context, {
      pageIndex: 0,
      pixels: null,
      jpegBytes: tinyJpeg(),
      box: { x, y: 20, width: 30, height: 30 },
    });

/** A new table, two of its cells filled, then the first cell's text edited. */
function tableSteps(): Step[] {
  let insert: InsertTableCommand | null = null;
  const fill =
    (col: number, text: string): Step =>
    ({ context }) =>
      makeCommand('fill-table-cell', context, {
        pageIndex: 0,
        tableId: insert?.tableId ?? '',
        row: 0,
        col,
        text,
      });
  return [
    () => (insert = new InsertTableCommand(0, 20, 120, 200, 60, 2, 2)),
    fill(0, 'Cell'),
    fill(1, 'Next'),
    serialise,
    edit(0, 'Cell', 'Ce'),
  ];
}

// Each sequence is how a user might reach a page whose objects share one graphics state
// and then lose one of them.
const SEQUENCES: [name: string, steps: Step[]][] = [
  [
    'typing into one line, serialised between keystrokes',
    [
      edit(0, 'First line', 'First line!'),
      serialise,
      edit(0, 'First line!', 'First line!!'),
      serialise,
      edit(0, 'First line!!', 'First'),
    ],
  ],
  [
    'two lines edited, then one of them again',
    [
      edit(0, 'First line', 'First edit'),
      edit(0, 'Second line', 'Second edit'),
      serialise,
      edit(0, 'First edit', 'First'),
    ],
  ],
  [
    'placed text, then an edit elsewhere',
    [
      edit(0, 'First line', 'First line!'),
      serialise,
      ({ context }) => makeCommand('insert-text', context, { pageIndex: 0, x: 20, y: 60, text: 'Placed' }),
      serialise,
      edit(0, 'First line!', 'First'),
    ],
  ],
  [
    'both pages of a shared resource dictionary',
    [
      edit(0, 'First line', 'One'),
      edit(1, 'Other page', 'Two'),
      serialise,
      edit(0, 'One', 'Uno'),
      edit(1, 'Two', 'Dos'),
    ],
  ],
  [
    'half-transparent lines, both edited, then one again',
    [
      edit(0, 'Faint one', 'Faint 1'),
      edit(0, 'Faint two', 'Faint 2'),
      serialise,
      edit(0, 'Faint 1', 'Faint'),
    ],
  ],
  [
    'half-transparent lines, one deleted',
    [
      edit(0, 'Faint one', 'Faint 1'),
      serialise,
      ({ context, runId }) =>
        makeCommand('delete-object', context, { pageIndex: 0, runId: runId(0, 'Faint two') }),
    ],
  ],
  [
    'half-transparent lines rewritten, then one deleted',
    [
      edit(0, 'Faint one', 'Completely different words here'),
      edit(0, 'Faint two', 'Other different words there'),
      serialise,
      ({ context, runId }) =>
        makeCommand('delete-object', context, {
          pageIndex: 0,
          runId: runId(0, 'Completely different words here'),
        }),
    ],
  ],
  [
    'two images placed, one deleted',
    [
      image(20),
      image(60),
      serialise,
      ({ context, document }) =>
        makeCommand('delete-image', context, { pageIndex: 0, imageId: document.page(0).images[0]!.id }),
    ],
  ],
  ['a table filled cell by cell', tableSteps()],
];

/** Runs the steps on the two-page file, checking each serialisation on the way; gives what `finish` makes of it. */
async function afterSteps<T>(
  steps: Step[],
  finish: (document: EditorDocument) => T | Promise<T>,
): Promise<T> {
  const { document, context } = openForEdit(engine, sharedResources());
  populate(document, document.page(1), 'line');
  const runId: RunFinder = (pageIndex, text) => {
    const run = document.page(pageIndex).runs.find((candidate) => candidate.text === text);
    if (!run) throw new Error(`no run "${text}" on page ${pageIndex + 1}`);
    return run.id;
  };
  try {
    for (const step of steps) {
      const made = step({ document, context, runId });
      if (made === 'serialise') expect(undefinedNames(serialize(document))).toEqual([]);
      else made.apply(document);
    }
    return await finish(document);
  } finally {
    document.dispose();
  }
}

const savedAfter = (steps: Step[]) => afterSteps(steps, (document) => exportDocument(document).bytes);

/** The file the writer sends the char-code server when a character typed on page 1 misses its cache. */
const sentToServerAfter = (steps: Step[]) =>
  afterSteps(steps, async (document) => {
    const sent: CharcodeRequest[] = [];
    const writer = new TextWriter(document, {
      strategy: () => 'backend',
      requester: async (request) => {
        sent.push(request);
        return null;
      },
    });
    const font = engine.FPDFTextObj_GetFont(document.page(0).runs[0]!.pdfiumObjPtr);
    await writer.prefetch(font, ['Z'], 0);
    const pdf = sent[0]?.pdfBase64;
    if (!pdf) throw new Error('nothing was sent');
    return Uint8Array.from(atob(pdf), (c) => c.charCodeAt(0));
  });

describe('a saved page defines every resource its content names', () => {
  it.each(SEQUENCES)('%s', async (_name, steps) => {
    expect(undefinedNames(await savedAfter(steps))).toEqual([]);
  });

  // The server finds fonts on the page it is given: it gets the page as a save writes it.
  it.each(SEQUENCES)('%s, as sent to the char-code server', async (_name, steps) => {
    expect(undefinedNames(await sentToServerAfter(steps))).toEqual([]);
  });

  it('gives a dropped graphics state back as it was: the line left keeps its transparency', async () => {
    const [, steps] = SEQUENCES.find(([name]) => name.startsWith('half-transparent lines rewritten'))!;
    const saved = await savedAfter(steps);
    const index = parseRawIndex(saved)!;
    const content = bytesToLatin1(index.pageContent(index.pageNumberAt(0)!)!);
    // The first word of the line left, at its own place on the page.
    const name = /\/(\S+) gs 1 0 0 1 20 160 cm/.exec(content)?.[1];
    expect(name).toBeDefined();
    const resources = index.resolve(index.pageInherited(index.pageNumberAt(0)!, 'Resources')!)!;
    const states = index.resolve(dictEntries(resources, 0)!.entries.get('ExtGState')!.text)!;
    expect(index.resolve(dictEntries(states, 0)!.entries.get(name!)!.text)).toMatch(/\/ca \.?5|\/ca 0\.5/);
    const checked = await qpdfCheck(saved);
    if (checked) expect(checked.output).toContain('No syntax or stream encoding errors');
    if (checked) expect(checked.ok).toBe(true);
  });
});
