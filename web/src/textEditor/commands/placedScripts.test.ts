// @vitest-environment node
import { beforeAll, describe, expect, it, vi } from 'vitest';

import type { PdfiumEngine } from '../engine/pdfiumEngine';
import { loadTestEngine } from '../engine/testEngine';
import { EditorDocument } from '../model/editorDocument';
import { populate } from '../model/populate';
import type { PlanContext } from '../plans/planContext';
import { exportDocument } from '../save/exportDocument';
import { FillTableCellCommand, InsertTableCommand } from '../tables/tableCommands';
import { buildPdf } from '../testing/buildPdf';
import { pageTexts } from '../testing/engineText';
import { NOTO_SANS, readLocalFile } from '../testing/nodeFiles';
import { UnicodeFallbackFont } from '../writer/fallbackFonts';
import { TextWriter } from '../writer/textWriter';
import type { Command } from './command';
import { DuplicateRunCommand } from './duplicateRun';
import { InsertTextCommand } from './insertText';

vi.setConfig({ testTimeout: 60_000, hookTimeout: 60_000 });

let engine: PdfiumEngine;
let noto: Uint8Array | null = null;
let bytes: Uint8Array;
beforeAll(async () => {
  engine = await loadTestEngine();
  // Setup installs the font; without it this would test nothing.
  noto = await readLocalFile(NOTO_SANS);
  if (!noto) throw new Error(`${NOTO_SANS} is missing`);
  bytes = await buildPdf([{ texts: [{ text: 'Plain', x: 72, y: 700 }] }]);
});

/** A page read for editing with the Unicode fallback font at hand, as the app has it once Noto Sans is fetched. */
async function openWithNoto() {
  const document = EditorDocument.open(engine, bytes);
  const page = document.page(0);
  populate(document, page, 'line');
  const unicodeFont = new UnicodeFallbackFont(async () => noto);
  await unicodeFont.load();
  const writer = new TextWriter(document, { strategy: () => 'helvetica', unicodeFont });
  return { document, page, context: { writer } satisfies PlanContext };
}

type Make = (context: PlanContext, document: EditorDocument, runId: string, text: string) => Command;

// Each command places text of its own: the copy of a run, a table cell, a new text box.
const commands: [string, Make][] = [
  [
    'duplicate-run',
    (context, document, runId, text) => {
      document.page(0).runs.find((run) => run.id === runId)!.text = text;
      return new DuplicateRunCommand(context, 0, runId);
    },
  ],
  [
    'fill-table-cell',
    (context, document, _, text) => {
      const table = new InsertTableCommand(0, 72, 600, 300, 60, 2, 2);
      table.apply(document);
      return new FillTableCellCommand(context, 0, table.tableId!, 1, 1, text);
    },
  ],
  ['insert-text', (context, _, __, text) => new InsertTextCommand(context, 0, 100, 500, text)],
];

describe('text beyond Latin-1 placed by a command', () => {
  it.each(commands)(
    '%s draws Greek and Cyrillic in the Unicode font and records nothing',
    async (_, make) => {
      const { document, page, context } = await openWithNoto();
      make(context, document, page.runs[0]!.id, 'Ωμέγα Привет').apply(document);
      expect(context.writer.droppedCharacters()).toEqual([]);
      const saved = exportDocument(document, 'scripts').bytes;
      expect(pageTexts(engine, saved)?.[0]).toContain('Ωμέγα Привет');
      document.dispose();
    },
  );

  it.each(commands)('%s records only the characters no font can draw', async (_, make) => {
    const { document, page, context } = await openWithNoto();
    make(context, document, page.runs[0]!.id, 'Ωμέγα 漢字').apply(document);
    expect(context.writer.droppedCharacters().sort()).toEqual(['字', '漢'].sort());
    expect(pageTexts(engine, exportDocument(document, 'scripts').bytes)?.[0]).toContain('Ωμέγα');
    document.dispose();
  });
});
