// @vitest-environment node
import { beforeAll, describe, expect, it, vi } from 'vitest';

import type { PdfiumEngine } from '../engine/pdfiumEngine';
import { loadTestEngine } from '../engine/testEngine';
import { EditorDocument } from '../model/editorDocument';
import { populate } from '../model/populate';
import { loadDocument } from '../model/progressiveLoader';
import { EditorStore } from '../store/editorStore';
import { UnicodeFallbackFont } from '../writer/fallbackFonts';
import { bytesToLatin1, latin1ToBytes } from '../pdfRaw/latin1';
import { parseRawIndex } from '../pdfRaw/rawIndex';
import { readXrefChain } from '../pdfRaw/xrefChain';
import { basicObjects, classicPdf, page as pageObject, stream, streamPdf } from '../testing/assemblePdf';
import { buildPdf } from '../testing/buildPdf';
import { qpdfCheck, qpdfEncrypt } from '../testing/qpdf';
import { SaveError, saveMessages } from './saveErrors';
import { exportDocument } from './exportDocument';
import { editedFileName } from './filename';
import { serialize } from './serialize';
import { validatePdfBytes } from './validate';
import { repairLastXrefStream } from './xrefRepair';

// The real engine under a loaded machine: generous time per test, never a fixed wait.
vi.setConfig({ testTimeout: 60_000, hookTimeout: 60_000 });

let engine: PdfiumEngine;
beforeAll(async () => {
  engine = await loadTestEngine();
});

function open(bytes: Uint8Array) {
  const document = EditorDocument.open(engine, bytes);
  const page = document.page(0);
  populate(document, page);
  return { document, page };
}

/** Changes the text of the first run whose text is `from`, straight on its engine object. */
function editRun(document: EditorDocument, from: string, to: string): void {
  const page = document.page(0);
  const run = page.runs.find((candidate) => candidate.text === from);
  if (!run) throw new Error(`no run ${from}`);
  expect(document.engine.FPDFText_SetText(run.pdfiumObjPtr, document.memory.wideString(to))).toBe(true);
  page.markDirty();
  page.markNeedsGenerate();
}

function textsOf(bytes: Uint8Array): string[] {
  const { document, page } = open(bytes);
  try {
    return page.runs.map((run) => run.text);
  } finally {
    document.dispose();
  }
}

function infoOf(bytes: Uint8Array): string {
  const index = parseRawIndex(bytes);
  return index?.resolve(index.trailer.get('Info')?.text) ?? '';
}

const contentArrayPdf = () =>
  latin1ToBytes(
    classicPdf([
      { num: 1, body: '<< /Type /Catalog /Pages 2 0 R >>' },
      { num: 2, body: '<< /Type /Pages /Kids [3 0 R] /Count 1 >>' },
      { num: 3, body: pageObject('[4 0 R 5 0 R]') },
      { num: 4, body: stream('BT /F1 12 Tf 20 150 Td (Top) Tj ET') },
      { num: 5, body: stream('BT /F1 12 Tf 20 100 Td (Bottom) Tj ET') },
    ]),
  );

/** One page signed by a signature field; the signature itself is a placeholder. */
const SIGNED_OBJECTS = [
  { num: 1, body: '<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [6 0 R] /SigFlags 3 >> >>' },
  { num: 2, body: '<< /Type /Pages /Kids [3 0 R] /Count 1 >>' },
  { num: 3, body: pageObject('4 0 R').replace('/Type /Page', '/Type /Page /Annots [6 0 R]') },
  { num: 4, body: stream('BT /F1 12 Tf 20 100 Td (Signed) Tj ET') },
  {
    num: 5,
    body: '<< /Type /Sig /Filter /Adobe.PPKLite /SubFilter /adbe.pkcs7.detached /ByteRange [0 0 0 0] /Contents <00> >>',
  },
  {
    num: 6,
    body: '<< /Type /Annot /Subtype /Widget /FT /Sig /T (Sig1) /V 5 0 R /Rect [0 0 0 0] /P 3 0 R >>',
  },
];

describe('export', () => {
  it.each([
    ['a pdf-lib file', () => buildPdf([{ texts: [{ text: 'Same', x: 20, y: 100 }] }], { title: 'T' })],
    ['a file whose page content is an array (merged for the engine only)', contentArrayPdf],
    ['a cross-reference stream file', () => streamPdf(basicObjects('Same'), { compressed: [2, 3] })],
  ])('gives back %s byte for byte when nothing was edited', async (_name, make) => {
    const original = await make();
    const { document } = open(original);
    const result = exportDocument(document, 'report.PDF');
    expect(result.filename).toBe('report_edited.pdf');
    expect(result.bytes).toEqual(original);
    document.dispose();
  });

  it('merges a content array at open so the engine sees one stream, leaving the file as read', () => {
    const original = contentArrayPdf();
    const { document, page } = open(original);
    expect(page.runs.map((run) => run.text).sort()).toEqual(['Bottom', 'Top']);
    expect(document.openedBytes).toBe(original);
    editRun(document, 'Top', 'Peak');
    const saved = exportDocument(document).bytes;
    expect(textsOf(saved).sort()).toEqual(['Bottom', 'Peak']);
    document.dispose();
  });

  it.each([false, true])(
    'saves one edit (object streams: %s) that qpdf accepts, keeping title, author and other lines',
    async (objectStreams) => {
      const original = await buildPdf(
        [
          {
            texts: [
              { text: 'Keep this line', x: 20, y: 700 },
              { text: 'Change me', x: 20, y: 600 },
            ],
          },
          { texts: [{ text: 'Second page', x: 20, y: 700 }] },
        ],
        { title: 'Kept Title', author: 'Kept Author', objectStreams },
      );
      const { document } = open(original);
      editRun(document, 'Change me', 'Changed');
      const saved = exportDocument(document, 'x.pdf').bytes;
      document.dispose();
      expect(textsOf(saved).sort()).toEqual(['Changed', 'Keep this line']);
      const entry = (info: string, key: string) =>
        new RegExp(`/${key}\\s*(<[0-9A-Fa-f]+>|\\([^)]*\\))`).exec(info)?.[1];
      const before = infoOf(original);
      const after = infoOf(saved);
      expect(entry(before, 'Title')).toBeTruthy();
      expect(entry(after, 'Title')).toBe(entry(before, 'Title'));
      expect(entry(after, 'Author')).toBe(entry(before, 'Author'));
      const reopened = EditorDocument.open(engine, saved);
      expect(reopened.pageCount).toBe(2);
      reopened.dispose();
      const check = await qpdfCheck(saved);
      if (check) expect(check).toMatchObject({ ok: true });
    },
  );

  it('repairs the cross-reference stream that the engine writes in an incremental save', async () => {
    const original = await buildPdf([{ texts: [{ text: 'Hello', x: 20, y: 100 }] }], { objectStreams: true });
    const { document } = open(original);
    editRun(document, 'Hello', 'Hullo');
    const raw = serialize(document, { incremental: true });
    document.dispose();
    expect(readXrefChain(raw)).toBeNull();
    const repaired = repairLastXrefStream(raw);
    if (!repaired) throw new Error('not repaired');
    expect(repaired.subarray(0, original.length)).toEqual(original);
    expect(readXrefChain(repaired)).not.toBeNull();
    expect(bytesToLatin1(repaired.subarray(original.length))).toContain('/Type /XRef /W [1 4 2]');
    expect(textsOf(repaired)).toEqual(['Hullo']);
    const check = await qpdfCheck(repaired);
    if (check) expect(check).toMatchObject({ ok: true });
  });

  it('saves a signed file incrementally, beginning with every original byte', async () => {
    for (const original of [
      latin1ToBytes(classicPdf(SIGNED_OBJECTS)),
      streamPdf(SIGNED_OBJECTS, { compressed: [2] }),
    ]) {
      const { document } = open(original);
      expect(document.signatureCount()).toBe(1);
      editRun(document, 'Signed', 'Edited');
      const saved = exportDocument(document).bytes;
      document.dispose();
      expect(saved.subarray(0, original.length)).toEqual(original);
      expect(saved.length).toBeGreaterThan(original.length);
      expect(textsOf(saved)).toEqual(['Edited']);
      const check = await qpdfCheck(saved);
      if (check) expect(check).toMatchObject({ ok: true });
    }
  });

  it('refuses to save an edited signed file when the engine has no incremental save, leaving the file as read', () => {
    const original = latin1ToBytes(classicPdf(SIGNED_OBJECTS));
    const limited = new Proxy(engine, {
      get: (target, key) => (key === 'FPDF_SaveAsCopy' ? undefined : Reflect.get(target, key)),
    });
    const document = EditorDocument.open(limited, original);
    try {
      populate(document, document.page(0));
      editRun(document, 'Signed', 'Edited');
      expect(() => exportDocument(document)).toThrow(new SaveError(saveMessages.noIncremental()));
      expect(document.openedBytes).toEqual(original);
    } finally {
      document.dispose();
    }
  });

  it('gives back the file as read after it was only opened in the editor and its text and images selected', async () => {
    const original = await buildPdf(
      [{ texts: [{ text: 'Select me', x: 20, y: 700 }] }, { texts: [{ text: 'Page two', x: 20, y: 700 }] }],
      { title: 'Kept' },
    );
    vi.useFakeTimers();
    const store = new EditorStore({
      writerOptions: { strategy: () => 'helvetica', unicodeFont: new UnicodeFallbackFont(async () => null) },
    });
    try {
      const loading = loadDocument(store, engine, {
        name: 'report.PDF',
        arrayBuffer: async () => original.slice().buffer,
      });
      await vi.runAllTimersAsync();
      await loading;
      const runs = store.getState().pages.flatMap((page) => page.runs);
      expect(runs.map((run) => run.text)).toEqual(['Select me', 'Page two']);
      store.selection.selectOne(runs[0]!.id, 3);
      store.selection.toggle(runs[1]!.id);
      await vi.runAllTimersAsync();
      const result = exportDocument(store.document!, 'report.PDF');
      expect(result.filename).toBe('report_edited.pdf');
      expect(result.bytes).toEqual(original);
    } finally {
      store.dispose();
      vi.useRealTimers();
    }
  });
});

describe('encrypted files', () => {
  it('saves an edited encrypted file in full without its security, as the user agreed', async () => {
    const encrypted = await qpdfEncrypt(
      await buildPdf([{ texts: [{ text: 'Secret', x: 20, y: 100 }] }]),
      'pw',
    );
    if (!encrypted) return;
    const document = EditorDocument.open(engine, encrypted, 'pw');
    expect(document.encrypted()).toBe(true);
    populate(document, document.page(0));
    editRun(document, 'Secret', 'Public');
    const saved = exportDocument(document).bytes;
    document.dispose();
    expect(parseRawIndex(saved)?.encrypted).toBe(false);
    expect(textsOf(saved)).toEqual(['Public']);
  });
});

describe('validation and names', () => {
  const pad = (text: string, length: number) =>
    latin1ToBytes(text + ' '.repeat(Math.max(0, length - text.length)));
  it.each([
    [
      '200 bytes',
      pad('%PDF-1.7 %%EOF', 200),
      'Save produced 200 bytes, which is too short to be a PDF; the file was left untouched.',
    ],
    [
      'no header',
      pad('garbage %%EOF', 400),
      'Save produced data that does not start with a PDF header; the file was left untouched.',
    ],
    [
      'no end marker',
      pad('%PDF-1.7', 5000),
      'Save produced a PDF with no end-of-file marker, so it is truncated; the file was left untouched.',
    ],
    ['a whole file', pad('%PDF-1.7 %%EOF', 300), null],
  ])('%s', (_name, bytes, expected) => {
    expect(validatePdfBytes(bytes)).toBe(expected);
  });

  it.each([
    ['report.PDF', 'report_edited.pdf'],
    [' notes.pdf ', 'notes_edited.pdf'],
    ['archive.pdf.pdf', 'archive.pdf_edited.pdf'],
    ['.pdf', 'edited.pdf'],
    [undefined, 'edited.pdf'],
  ])('%j is saved as %s', (name, expected) => {
    expect(editedFileName(name)).toBe(expected);
  });
});
