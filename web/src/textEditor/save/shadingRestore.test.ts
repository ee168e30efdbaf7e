// @vitest-environment node
import { beforeAll, describe, expect, it, vi } from 'vitest';

import type { PdfiumEngine } from '../engine/pdfiumEngine';
import { loadTestEngine } from '../engine/testEngine';
import { EditorDocument } from '../model/editorDocument';
import { populate } from '../model/populate';
import { tokenizeContent } from '../pdfRaw/contentTokens';
import { incrementalUpdate, streamObject } from '../pdfRaw/incrementalWriter';
import { bytesToLatin1, latin1ToBytes } from '../pdfRaw/latin1';
import { parseRawIndex } from '../pdfRaw/rawIndex';
import { dictEntries } from '../pdfRaw/tokenizer';
import { classicPdf, stream } from '../testing/assemblePdf';
import { qpdfCheck } from '../testing/qpdf';
import { makeCommand } from '../commands/commandTable';
import { openForEdit } from '../commands/openForEdit';
import { pageTexts } from '../testing/engineText';
import { exportDocument } from './exportDocument';
import { restoreShadings } from './shadingRestore';

// The real engine under a loaded machine: generous time per test, never a fixed wait.
vi.setConfig({ testTimeout: 60_000, hookTimeout: 60_000 });

let engine: PdfiumEngine;
beforeAll(async () => {
  engine = await loadTestEngine();
});

const SHADING =
  '<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 200 0] /Function << /FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] /N 1 >> >>';

function shadedPdf(content: string): Uint8Array {
  return latin1ToBytes(
    classicPdf([
      { num: 1, body: '<< /Type /Catalog /Pages 2 0 R >>' },
      { num: 2, body: '<< /Type /Pages /Kids [3 0 R] /Count 1 >>' },
      {
        num: 3,
        body: `<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R /Resources << /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >> /Shading << /Sh1 ${SHADING} >> >> >>`,
      },
      { num: 4, body: stream(content) },
    ]),
  );
}

function savedContent(bytes: Uint8Array): string {
  const index = parseRawIndex(bytes);
  const page = index?.pageNumberAt(0);
  return page == null ? '' : bytesToLatin1(index?.pageContent(page) ?? new Uint8Array());
}

function editAndSave(original: Uint8Array, repairs?: Parameters<typeof exportDocument>[2]): Uint8Array {
  const document = EditorDocument.open(engine, original);
  const page = document.page(0);
  populate(document, page);
  const run = page.runs[0];
  if (!run) throw new Error('no text');
  engine.FPDFText_SetText(run.pdfiumObjPtr, document.memory.wideString('Edited'));
  page.markDirty();
  page.markNeedsGenerate();
  const saved = exportDocument(document, 'x', repairs).bytes;
  document.dispose();
  return saved;
}

describe('shading restore', () => {
  const behindText = 'q 0 0 200 200 re W n /Sh1 sh Q\nBT /F1 12 Tf 20 100 Td (Hello) Tj ET';

  it.each([
    ['behind the text', behindText],
    ['in front of the text', 'BT /F1 12 Tf 20 100 Td (Hello) Tj ET\nq /Sh1 sh Q'],
  ])('keeps a gradient %s painted once after an edit', async (_name, content) => {
    const saved = editAndSave(shadedPdf(content));
    expect(savedContent(saved).match(/\bsh\b/g)).toHaveLength(1);
    // The page's shading resource leads to the gradient, not to an empty reference.
    const index = parseRawIndex(saved);
    const page = index?.pageNumberAt(0) ?? -1;
    const resources = index?.resolve(index.pageInherited(page, 'Resources') ?? undefined) ?? '';
    const shadings = index?.resolve(dictEntries(resources, 0)?.entries.get('Shading')?.text) ?? '';
    const values = [...(dictEntries(shadings, 0)?.entries.values() ?? [])];
    expect(values).toHaveLength(1);
    expect(values.map((value) => index?.resolve(value.text))).toEqual([
      expect.stringContaining('/ShadingType 2'),
    ]);
    const check = await qpdfCheck(saved);
    if (check) expect(check).toMatchObject({ ok: true });
  });

  it('keeps the one gradient of a page without text once, behind text placed on it', async () => {
    const { document, context } = openForEdit(engine, shadedPdf('q /Sh1 sh Q'));
    try {
      makeCommand('insert-text', context, { pageIndex: 0, x: 20, y: 100, text: 'Placed' }).apply(document);
      const saved = exportDocument(document, 'x').bytes;
      const content = savedContent(saved);
      expect(content.match(/\bsh\b/g)).toHaveLength(1);
      expect(content.indexOf('/Sh1 sh')).toBeLessThan(content.indexOf('BT'));
      expect(pageTexts(engine, saved)).toEqual(['Placed']);
      const check = await qpdfCheck(saved);
      if (check) expect(check).toMatchObject({ ok: true });
    } finally {
      document.dispose();
    }
  });

  it('puts back shadings that a regeneration dropped: background behind, foreground in front', () => {
    const original = shadedPdf(`${behindText}\nq /Sh1 sh Q`);
    const index = parseRawIndex(original);
    if (!index) throw new Error('no index');
    const dropped = incrementalUpdate(index, [
      streamObject(4, '', latin1ToBytes('q 0 0 200 200 re W n Q BT /F1 12 Tf 20 100 Td (Edited) Tj ET')),
    ]);
    if (!dropped) throw new Error('no update');
    const document = { openedBytes: original, regeneratedPages: () => [0] } as unknown as EditorDocument;
    const restored = restoreShadings(document, dropped);
    if (!restored) throw new Error('nothing restored');
    expect(restored.subarray(0, dropped.length)).toEqual(dropped);
    const content = savedContent(restored);
    const edited = content.indexOf('(Edited)');
    expect(content.indexOf('/Sh1 sh')).toBeLessThan(edited);
    expect(content.lastIndexOf('/Sh1 sh')).toBeGreaterThan(edited);
    expect(content).toContain('re W n');
    expect(content).not.toContain('(Hello)');
  });

  it('tokenises operators, skipping an inline image whole', () => {
    const ops = tokenizeContent(
      'q 1 0 0 1 5 5 cm BI /W 1 /H 1 ID \u0000\u00ff EI Q (a) Tj [(b) 2 (c)] TJ /P <</MCID 3>> BDC EMC',
    );
    expect(ops.map((op) => op.operator)).toEqual(['q', 'cm', 'BI', 'Q', 'Tj', 'TJ', 'BDC', 'EMC']);
    expect(ops[5]?.operands).toEqual(['[(b) 2 (c)]']);
  });
});
