// @vitest-environment node
import { beforeAll, describe, expect, it, vi } from 'vitest';

import type { PdfiumEngine } from '../engine/pdfiumEngine';
import { loadTestEngine } from '../engine/testEngine';
import { EditorDocument } from '../model/editorDocument';
import { populate } from '../model/populate';
import type { TextRun } from '../model/types';
import { tokenizeContent } from '../pdfRaw/contentTokens';
import { bytesToLatin1, latin1ToBytes } from '../pdfRaw/latin1';
import { parseRawIndex } from '../pdfRaw/rawIndex';
import { arrayItems } from '../pdfRaw/tokenizer';
import { EditTextCommand } from '../plans/editText';
import { classicPdf, stream } from '../testing/assemblePdf';
import { qpdfCheck } from '../testing/qpdf';
import { UnicodeFallbackFont } from '../writer/fallbackFonts';
import { TextWriter } from '../writer/textWriter';
import { exportDocument } from './exportDocument';

// The real engine under a loaded machine: generous time per test, never a fixed wait.
vi.setConfig({ testTimeout: 60_000, hookTimeout: 60_000 });

let engine: PdfiumEngine;
beforeAll(async () => {
  engine = await loadTestEngine();
});

const tagged = (parentTree: string) =>
  latin1ToBytes(
    classicPdf([
      {
        num: 1,
        body: '<< /Type /Catalog /Pages 2 0 R /StructTreeRoot 5 0 R /MarkInfo << /Marked true >> >>',
      },
      { num: 2, body: '<< /Type /Pages /Kids [3 0 R] /Count 1 >>' },
      {
        num: 3,
        body: '<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 200] /Contents 4 0 R /StructParents 0 /Resources << /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >> >> >>',
      },
      { num: 4, body: stream('/P <</MCID 0>> BDC BT /F1 12 Tf 20 100 Td (One two three) Tj ET EMC') },
      { num: 5, body: '<< /Type /StructTreeRoot /K 6 0 R /ParentTree 7 0 R >>' },
      { num: 6, body: '<< /Type /StructElem /S /P /P 5 0 R /Pg 3 0 R /K 0 >>' },
      ...(parentTree === 'direct'
        ? [{ num: 7, body: '<< /Nums [0 [6 0 R]] >>' }]
        : [
            { num: 7, body: '<< /Kids [9 0 R] >>' },
            { num: 8, body: '[6 0 R]' },
            { num: 9, body: '<< /Limits [0 0] /Nums [0 8 0 R] >>' },
          ]),
    ]),
  );

function splitAndSave(original: Uint8Array): Uint8Array {
  const document = EditorDocument.open(engine, original);
  const page = document.page(0);
  populate(document, page);
  const run = page.runs[0] as TextRun;
  expect(run.tagMarks).toEqual([{ name: 'P', mcid: 0 }]);
  const writer = new TextWriter(document, {
    strategy: () => 'helvetica',
    unicodeFont: new UnicodeFallbackFont(async () => null),
  });
  new EditTextCommand({ writer }, 0, run.id, 'Uno dos tres').apply(document);
  const saved = exportDocument(document, 'tagged').bytes;
  document.dispose();
  return saved;
}

describe('marked-content re-tagging', () => {
  it.each(['direct', 'kids with a referenced array'])(
    'gives a run split in three three ids of one element (parent tree %s)',
    async (tree) => {
      const saved = splitAndSave(tagged(tree));
      const index = parseRawIndex(saved);
      if (!index) throw new Error('no index');
      const page = index.pageNumberAt(0) as number;
      const content = bytesToLatin1(index.pageContent(page) ?? new Uint8Array());
      const mcids = tokenizeContent(content)
        .filter((op) => op.operator === 'BDC')
        .map((op) => Number(/\/MCID\s+(\d+)/.exec(op.operands[1] ?? '')?.[1]));
      expect(mcids).toEqual([0, 1, 2]);
      const parentArray =
        tree === 'direct'
          ? /\/Nums\s*\[\s*0\s*(\[[^\]]*\])/.exec(index.objectBody(7) ?? '')?.[1]
          : index.objectBody(8);
      expect(arrayItems((parentArray ?? '').trim())).toEqual(['6 0 R', '6 0 R', '6 0 R']);
      expect(index.objectBody(6)).toMatch(/\/K \[0 1 2\]/);
      const check = await qpdfCheck(saved);
      if (check) expect(check).toMatchObject({ ok: true });
    },
  );
});
