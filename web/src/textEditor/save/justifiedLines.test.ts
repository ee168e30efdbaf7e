// @vitest-environment node
import { beforeAll, describe, expect, it, vi } from 'vitest';

import type { PdfiumEngine } from '../engine/pdfiumEngine';
import { loadTestEngine } from '../engine/testEngine';
import { EditorDocument } from '../model/editorDocument';
import { populate } from '../model/populate';
import type { GroupingMode } from '../model/types';
import { EditTextCommand } from '../plans/editText';
import { latin1ToBytes } from '../pdfRaw/latin1';
import { classicPdf, page as pageObject, stream } from '../testing/assemblePdf';
import { readLocalFile } from '../testing/nodeFiles';
import { popplerText } from '../testing/qpdf';
import { UnicodeFallbackFont } from '../writer/fallbackFonts';
import { TextWriter } from '../writer/textWriter';
import { exportDocument } from './exportDocument';

// Justified lines from typesetters keep their word spaces as displacements inside one
// text object, not as space characters. Editing one word of such a line rewrites
// objects on it, and the words that were only kept apart by those gaps must still read
// apart in the saved page.

vi.setConfig({ testTimeout: 60_000, hookTimeout: 60_000 });

let engine: PdfiumEngine;
beforeAll(async () => {
  engine = await loadTestEngine();
});

async function typeset(): Promise<Uint8Array> {
  const path = new URL('../../../../testing/fixtures/text-editor/typeset.pdf', import.meta.url).pathname;
  const bytes = await readLocalFile(path);
  if (!bytes) throw new Error(`missing fixture ${path}`);
  return bytes;
}

/** One line set as a typesetter justifies it: one array, the word gaps as kerning numbers. */
function kernedLine(): Uint8Array {
  return latin1ToBytes(
    classicPdf([
      { num: 1, body: '<< /Type /Catalog /Pages 2 0 R >>' },
      { num: 2, body: '<< /Type /Pages /Kids [3 0 R] /Count 1 >>' },
      { num: 3, body: pageObject('4 0 R') },
      {
        num: 4,
        body: stream('BT /F1 12 Tf 20 150 Td [(Justified) -420 (words) -420 (stay) -420 (apart)] TJ ET'),
      },
    ]),
  );
}

const words = (text: string) => text.split(/\s+/u).filter(Boolean);

interface Case {
  name: string;
  make: () => Promise<Uint8Array>;
  page: number;
  mode: GroupingMode;
  edit: [string, string];
}

const CASES: Case[] = [
  {
    name: 'the edited word sits in a gapped object',
    make: typeset,
    page: 1,
    mode: 'line',
    edit: ['moves', 'moved'],
  },
  {
    name: 'another word of the gapped line is edited',
    make: typeset,
    page: 1,
    mode: 'line',
    edit: ['column,', 'column;'],
  },
  { name: 'a ligature line', make: typeset, page: 0, mode: 'line', edit: ['office', 'offices'] },
  { name: 'a line of mixed faces', make: typeset, page: 0, mode: 'line', edit: ['italic', 'slanted'] },
  { name: 'a paragraph of gapped lines', make: typeset, page: 1, mode: 'auto', edit: ['moves', 'moved'] },
  {
    name: 'one kerned array',
    make: async () => kernedLine(),
    page: 0,
    mode: 'line',
    edit: ['words', 'terms'],
  },
];

describe('a justified line edited in one word', () => {
  it.each(CASES)(
    '$name: the other words stay apart in the saved page',
    async ({ make, page, mode, edit }) => {
      const original = await make();
      const [from, to] = edit;
      const document = EditorDocument.open(engine, original);
      let saved: Uint8Array;
      try {
        const model = document.page(page);
        populate(document, model, mode);
        const run = model.runs.find((candidate) => candidate.text.includes(from));
        if (!run) throw new Error(`no run holds ${from}`);
        // The editor shows the word apart from its neighbours before anything is typed.
        expect(words(run.text)).toContain(from);
        const writer = new TextWriter(document, {
          strategy: () => 'helvetica',
          unicodeFont: new UnicodeFallbackFont(async () => null),
        });
        new EditTextCommand({ writer }, page, run.id, run.text.replace(from, to)).apply(document);
        saved = exportDocument(document, 'justified.pdf').bytes;
      } finally {
        document.dispose();
      }
      const [before, after] = await Promise.all([popplerText(original), popplerText(saved)]);
      if (!before || !after) return;
      expect(after.complaints).toBe('');
      const expected = words(before.text).map((word) => (word === from ? to : word));
      expect(words(after.text)).toEqual(expected);
    },
  );

  it('saves the typeset file unedited byte for byte', async () => {
    const original = await typeset();
    const document = EditorDocument.open(engine, original);
    try {
      for (let index = 0; index < document.pageCount; index += 1)
        populate(document, document.page(index), 'auto');
      expect(exportDocument(document).bytes).toEqual(original);
    } finally {
      document.dispose();
    }
  });
});
