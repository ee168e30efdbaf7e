// @vitest-environment node
import { beforeAll, describe, expect, it, vi } from 'vitest';

import type { PdfiumEngine } from '../engine/pdfiumEngine';
import { loadTestEngine } from '../engine/testEngine';
import { EditorDocument } from '../model/editorDocument';
import { populate } from '../model/populate';
import { EditTextCommand } from '../plans/editText';
import { bytesToLatin1, latin1ToBytes } from '../pdfRaw/latin1';
import { tokenizeContent } from '../pdfRaw/contentTokens';
import { parseRawIndex } from '../pdfRaw/rawIndex';
import { arrayItems } from '../pdfRaw/tokenizer';
import { readXrefChain } from '../pdfRaw/xrefChain';
import {
  basicObjects,
  classicPdf,
  classicUpdate,
  page as pageObject,
  stream,
  streamPdf,
  type RawObject,
} from '../testing/assemblePdf';
import { buildPdf } from '../testing/buildPdf';
import { drawn } from '../testing/drawnPages';
import { popplerText, qpdfCheck } from '../testing/qpdf';
import { pdfsigReport, SIGNATURE_PLACEHOLDER, signPlaceholder } from '../testing/signedPdf';
import { UnicodeFallbackFont } from '../writer/fallbackFonts';
import { TextWriter } from '../writer/textWriter';
import { exportDocument } from './exportDocument';

// Every fixture through the whole road a user takes: open, one edit through the edit
// plan, save; then the saved file read back by qpdf and by the engine.

vi.setConfig({ testTimeout: 60_000, hookTimeout: 60_000 });

let engine: PdfiumEngine;
beforeAll(async () => {
  engine = await loadTestEngine();
});

const INFO = '/Info 9 0 R';
const infoObject: RawObject = { num: 9, body: '<< /Title (Bar Title) /Author (Bar Author) >>' };

const twoLines = (first: string, second: string) =>
  stream(`BT /F1 12 Tf 20 150 Td (${first}) Tj ET\nBT /F1 12 Tf 20 100 Td (${second}) Tj ET`);

const SIGNED: RawObject[] = [
  { num: 1, body: '<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [6 0 R] /SigFlags 3 >> >>' },
  { num: 2, body: '<< /Type /Pages /Kids [3 0 R] /Count 1 >>' },
  { num: 3, body: pageObject('4 0 R').replace('/Type /Page', '/Type /Page /Annots [6 0 R]') },
  { num: 4, body: twoLines('Signed words', 'Other line') },
  { num: 5, body: SIGNATURE_PLACEHOLDER },
  {
    num: 6,
    body: '<< /Type /Annot /Subtype /Widget /FT /Sig /T (Sig1) /V 5 0 R /Rect [0 0 0 0] /P 3 0 R >>',
  },
];

/** Really signed with openssl when it is installed; the placeholder alone otherwise. */
async function signedWhereWeCan(bytes: Uint8Array): Promise<Uint8Array> {
  return (await signPlaceholder(bytes)) ?? bytes;
}

const SHADING =
  '<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 200 0] /Function << /FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] /N 1 >> >>';

/** Two pages, the second untouched by every edit. */
function twoPages(first: string, extraPage = '', extraObjects: RawObject[] = []): RawObject[] {
  return [
    { num: 1, body: '<< /Type /Catalog /Pages 2 0 R >>' },
    { num: 2, body: '<< /Type /Pages /Kids [3 0 R 5 0 R] /Count 2 >>' },
    { num: 3, body: pageObject(first).replace('/Type /Page', `/Type /Page${extraPage}`) },
    { num: 4, body: twoLines('Edit this', 'Keep that') },
    { num: 5, body: pageObject('6 0 R') },
    { num: 6, body: stream('BT /F1 12 Tf 20 120 Td (Second page stays) Tj ET') },
    infoObject,
    ...extraObjects,
  ];
}

interface BarFixture {
  name: string;
  make: () => Uint8Array | Promise<Uint8Array>;
  /** The word replaced on page 1 and its replacement. */
  edit: [from: string, to: string];
  hasInfo?: boolean;
  signed?: boolean;
  shaded?: boolean;
  /** The edit splits one marked run in three: each piece needs its own id of the one element. */
  tagged?: boolean;
}

const decoy = classicPdf(basicObjects('Decoy'));

/** Page 1's first line in marked content whose id 0 a structure element owns. */
function taggedPages(): RawObject[] {
  return twoPages('4 0 R', ' /StructParents 0', [
    { num: 10, body: '<< /Type /StructTreeRoot /K 11 0 R /ParentTree 12 0 R >>' },
    { num: 11, body: '<< /Type /StructElem /S /P /P 10 0 R /Pg 3 0 R /K 0 >>' },
    { num: 12, body: '<< /Nums [0 [11 0 R]] >>' },
  ]).map((object) => {
    if (object.num === 1)
      return {
        ...object,
        body: object.body.replace('>>', '/StructTreeRoot 10 0 R /MarkInfo << /Marked true >> >>'),
      };
    if (object.num === 4)
      return {
        ...object,
        body: stream(
          '/P <</MCID 0>> BDC BT /F1 12 Tf 20 150 Td (One Edit three) Tj ET EMC\nBT /F1 12 Tf 20 100 Td (Keep that) Tj ET',
        ),
      };
    return object;
  });
}

/** The marked-content ids page 1 of a saved file draws, in order, and the element each belongs to. */
function pageOneTags(bytes: Uint8Array): { mcids: number[]; owners: string[] } {
  const index = parseRawIndex(bytes);
  if (!index) throw new Error('the saved file has no readable index');
  const content = bytesToLatin1(index.pageContent(index.pageNumberAt(0) ?? -1) ?? new Uint8Array());
  const mcids = tokenizeContent(content)
    .filter((op) => op.operator === 'BDC')
    .map((op) => Number(/\/MCID\s+(\d+)/u.exec(op.operands[1] ?? '')?.[1]));
  const tree = index.resolve(/\/ParentTree\s+(\d+ \d+ R)/u.exec(index.resolve('10 0 R') ?? '')?.[1]) ?? '';
  const owners = arrayItems(/\/Nums\s*\[\s*0\s*(\[[^\]]*\])/u.exec(tree)?.[1]?.trim() ?? '[]');
  return { mcids, owners: mcids.map((mcid) => owners[mcid] ?? 'none') };
}

const FIXTURES: BarFixture[] = [
  {
    name: 'classic table',
    make: () => latin1ToBytes(classicPdf(twoPages('4 0 R'), ` ${INFO}`)),
    edit: ['Edit', 'Edited'],
    hasInfo: true,
  },
  {
    name: 'hybrid cross-reference data',
    make: () => streamPdf(twoPages('4 0 R'), { compressed: [2, 5], hybrid: true }),
    edit: ['Edit', 'Edited'],
  },
  {
    name: 'cross-reference stream with object stream',
    make: () => streamPdf(twoPages('4 0 R'), { compressed: [2, 3, 5], predictor: true }),
    edit: ['Edit', 'Edited'],
  },
  {
    name: 'page content array',
    make: () =>
      latin1ToBytes(
        classicPdf(
          twoPages('[4 0 R 7 0 R]', '', [
            { num: 7, body: stream('BT /F1 12 Tf 20 50 Td (Third part) Tj ET') },
          ]),
          ` ${INFO}`,
        ),
      ),
    edit: ['Edit', 'Edited'],
    hasInfo: true,
  },
  {
    name: 'object freed by a later revision',
    make: () => {
      const base = classicPdf(twoPages('4 0 R', '', [{ num: 7, body: '(to be freed)' }]), ` ${INFO}`);
      return latin1ToBytes(classicUpdate(base, [], { free: [7], trailerExtra: ` ${INFO}` }));
    },
    edit: ['Edit', 'Edited'],
    hasInfo: true,
  },
  {
    name: 'rotated page with an offset crop box',
    make: () =>
      latin1ToBytes(classicPdf(twoPages('4 0 R', ' /Rotate 90 /CropBox [10 20 190 180]'), ` ${INFO}`)),
    edit: ['Edit', 'Edited'],
    hasInfo: true,
  },
  {
    name: 'embedded file holding another PDF, "3 0 obj" included',
    make: () =>
      latin1ToBytes(
        classicPdf(
          twoPages('4 0 R', '', [{ num: 7, body: stream(decoy, '/Type /EmbeddedFile') }]),
          ` ${INFO}`,
        ),
      ),
    edit: ['Edit', 'Edited'],
    hasInfo: true,
  },
  {
    name: 'cross-reference offsets all wrong (bytes inserted after the header)',
    make: () =>
      latin1ToBytes(
        classicPdf(twoPages('4 0 R'), ` ${INFO}`).replace('%PDF-1.7\n', '%PDF-1.7\n% inserted\n'),
      ),
    edit: ['Edit', 'Edited'],
    hasInfo: true,
  },
  {
    name: 'no cross-reference table at all',
    make: () =>
      latin1ToBytes(
        classicPdf(twoPages('4 0 R'), ` ${INFO}`).replace(
          /xref[\s\S]*$/u,
          `trailer\n<< /Root 1 0 R ${INFO} >>\n%%EOF\n`,
        ),
      ),
    edit: ['Edit', 'Edited'],
    hasInfo: true,
  },
  {
    name: 'shaded page',
    make: () =>
      latin1ToBytes(
        classicPdf(
          twoPages('4 0 R').map((object) =>
            object.num === 3
              ? {
                  ...object,
                  body: object.body.replace(/>> >>$/u, `/Shading << /Sh1 ${SHADING} >> >> >>`),
                }
              : object.num === 4
                ? {
                    ...object,
                    body: stream('q 0 0 200 60 re W n /Sh1 sh Q\nBT /F1 12 Tf 20 150 Td (Edit this) Tj ET'),
                  }
                : object,
          ),
          ` ${INFO}`,
        ),
      ),
    edit: ['Edit', 'Edited'],
    hasInfo: true,
    shaded: true,
  },
  {
    name: 'text inside a form XObject',
    make: () =>
      buildPdf(
        [
          {
            texts: [{ text: 'Outside', x: 72, y: 700 }],
            formTexts: { texts: [{ text: 'Inside words', x: 10, y: 20 }], x: 100, y: 300 },
          },
          { texts: [{ text: 'Second page stays', x: 72, y: 700 }] },
        ],
        { title: 'Bar Title', author: 'Bar Author' },
      ),
    edit: ['Inside', 'Changed'],
    hasInfo: true,
  },
  {
    name: 'tagged page',
    make: () => latin1ToBytes(classicPdf(taggedPages(), ` ${INFO}`)),
    edit: ['Edit', 'Changed'],
    hasInfo: true,
    tagged: true,
  },
  {
    name: 'signed file, classic table',
    make: () => signedWhereWeCan(latin1ToBytes(classicPdf(SIGNED))),
    edit: ['Signed', 'Edited'],
    signed: true,
  },
  {
    name: 'signed file, cross-reference stream',
    make: () => signedWhereWeCan(streamPdf(SIGNED, { compressed: [2] })),
    edit: ['Signed', 'Edited'],
    signed: true,
  },
];

const normalised = (text: string) => text.replace(/\s+/gu, ' ').trim();

/** Every page's text as the engine reads it, white space normalised. */
function pageTexts(bytes: Uint8Array): string[] {
  const document = EditorDocument.open(engine, bytes);
  try {
    return Array.from({ length: document.pageCount }, (_, index) => {
      const page = document.page(index);
      populate(document, page, 'line');
      return normalised(
        page.runs
          .map((run) => run.text)
          .sort()
          .join(' '),
      );
    });
  } finally {
    document.dispose();
  }
}

/** How many pixels of each page differ from white when the engine draws it. */
function inkPerPage(bytes: Uint8Array): number[] {
  const document = EditorDocument.open(engine, bytes);
  try {
    return Array.from({ length: document.pageCount }, (_, index) =>
      drawn(engine, document.page(index), 1, (pixels, stride, width, height) => {
        let ink = 0;
        for (let row = 0; row < height; row += 1)
          for (let at = row * stride; at < row * stride + width * 4; at += 4)
            if (pixels[at] !== 255 || pixels[at + 1] !== 255 || pixels[at + 2] !== 255) ink += 1;
        return ink;
      }),
    );
  } finally {
    document.dispose();
  }
}

function infoEntries(bytes: Uint8Array): Record<string, string | undefined> {
  const index = parseRawIndex(bytes);
  const info = index?.resolve(index.trailer.get('Info')?.text) ?? '';
  const entry = (key: string) => new RegExp(`/${key}\\s*(\\([^)]*\\)|<[0-9A-Fa-f]*>)`).exec(info)?.[1];
  return { title: entry('Title'), author: entry('Author') };
}

/** Opens, replaces the word in the first run of page 1 holding it through the edit plan, saves. */
function editAndSave(original: Uint8Array, [from, to]: [string, string]): Uint8Array {
  const document = EditorDocument.open(engine, original);
  try {
    const page = document.page(0);
    populate(document, page, 'line');
    const run = page.runs.find((candidate) => candidate.text.includes(from));
    if (!run) throw new Error(`no run holds ${from}`);
    const writer = new TextWriter(document, {
      strategy: () => 'helvetica',
      unicodeFont: new UnicodeFallbackFont(async () => null),
    });
    new EditTextCommand({ writer }, 0, run.id, run.text.replace(from, to)).apply(document);
    return exportDocument(document, 'bar.pdf').bytes;
  } finally {
    document.dispose();
  }
}

describe('every fixture through open, one edit and save', () => {
  it.each(FIXTURES)('$name', async (fixture) => {
    const original = await fixture.make();

    const unedited = EditorDocument.open(engine, original);
    expect(exportDocument(unedited).bytes).toEqual(original);
    unedited.dispose();

    const saved = editAndSave(original, fixture.edit);
    const check = await qpdfCheck(saved);
    if (check) expect(check.output).toSatisfy(() => check.ok);
    expect(readXrefChain(saved)).not.toBeNull();

    const [from, to] = fixture.edit;
    // Poppler reads the saved file without a complaint and finds the new word.
    const read = await popplerText(saved);
    if (read) {
      expect(read.complaints).toBe('');
      expect(read.text).toContain(to);
    }
    const before = pageTexts(original);
    const after = pageTexts(saved);
    expect(after).toHaveLength(before.length);
    const expected = before.map((text, index) =>
      index === 0 ? normalised(text.replace(from, to).split(' ').sort().join(' ')) : text,
    );
    expect(after.map((text) => text.split(' ').sort().join(' '))).toEqual(
      expected.map((text) => text.split(' ').sort().join(' ')),
    );

    if (fixture.hasInfo) {
      // A file read only by scanning has no trailer to read its entries from.
      const expected = parseRawIndex(original)?.fromXref
        ? infoEntries(original)
        : { title: '(Bar Title)', author: '(Bar Author)' };
      expect(expected.title).toBeTruthy();
      expect(infoEntries(saved)).toEqual(expected);
    }
    // Every page still draws what it drew: a lost gradient, clip or content part shows.
    const inkBefore = inkPerPage(original);
    const inkAfter = inkPerPage(saved);
    inkAfter.forEach((pixels, index) => {
      expect(pixels).toBeGreaterThan(0);
      expect(pixels).toBeGreaterThanOrEqual(0.8 * (inkBefore[index] as number));
    });
    if (fixture.signed) {
      expect(saved.subarray(0, original.length)).toEqual(original);
      const reopened = EditorDocument.open(engine, saved);
      expect(reopened.signatureCount()).toBe(1);
      reopened.dispose();
      const report = await pdfsigReport(saved);
      if (report && (await pdfsigReport(original))?.includes('Signature is Valid.'))
        expect(report).toContain('Signature is Valid.');
    }
    if (fixture.shaded) {
      const index = parseRawIndex(saved);
      const content = bytesToLatin1(index?.pageContent(index.pageNumberAt(0) ?? -1) ?? new Uint8Array());
      // Painted once: neither lost nor doubled by the restore.
      expect(content.match(/\ssh\b/g)).toHaveLength(1);
    }
    if (fixture.tagged) {
      expect(pageOneTags(original)).toEqual({ mcids: [0], owners: ['11 0 R'] });
      const { mcids, owners } = pageOneTags(saved);
      expect(mcids).toHaveLength(3);
      expect(new Set(mcids).size).toBe(3);
      expect(owners).toEqual(['11 0 R', '11 0 R', '11 0 R']);
    }
  });
});
