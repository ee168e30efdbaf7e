// @vitest-environment node
import { beforeAll, describe, expect, it, vi } from 'vitest';

import { makeCommand } from '../commands/commandTable';
import { openForEdit } from '../commands/openForEdit';
import type { PdfiumEngine } from '../engine/pdfiumEngine';
import { loadTestEngine } from '../engine/testEngine';
import { latin1ToBytes } from '../pdfRaw/latin1';
import { typeOverHello } from '../testing/editedSave';
import { classicPdf, stream, streamPdf, type RawObject } from '../testing/assemblePdf';
import { drawnPages, inkIn } from '../testing/drawnPages';
import { popplerText } from '../testing/qpdf';
import { undefinedNames } from '../testing/resourceNames';
import { SIGNATURE_PLACEHOLDER, signPlaceholder } from '../testing/signedPdf';
import { firstDifference } from './validate';
import { exportDocument } from './exportDocument';
import { serialize } from './serialize';

// Typesetting programs give each page resources of its own that name one graphics-state
// dictionary and one pattern dictionary for the whole document. Editing one page must
// leave every other page drawing as it did.

vi.setConfig({ testTimeout: 60_000, hookTimeout: 60_000 });

let engine: PdfiumEngine;
beforeAll(async () => {
  engine = await loadTestEngine();
});

const STATES = '<< /pgf@ca0.2 << /ca 0.2 >> /pgf@ca1 << /ca 1 >> /pgf@CA0.5 << /CA 0.5 >> >>';
const PATTERN =
  '<< /PatternType 2 /Shading << /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 100 0] /Function << /FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] /N 1 >> >> >>';
const RESOURCES = '<< /Font << /F1 9 0 R >> /ExtGState 1 0 R /Pattern 8 0 R >>';

/** A heading over a rule, as a title page has. */
const FIRST_PAGE = 'BT /F1 12 Tf 20 250 Td (Hello world) Tj ET\n0.4 w 20 240 m 200 240 l S';
/** A translucent box over a line, a box filled with the pattern, a half-opaque outline. */
const OTHER_PAGE = [
  'BT /F1 12 Tf 20 60 Td (Under the box) Tj ET',
  'q /pgf@ca0.2 gs 1 0 0 rg 10 40 200 60 re f Q',
  'q /Pattern cs /P1 scn 50 150 100 80 re f Q',
  'q /pgf@CA0.5 gs 4 w 0 0 1 RG 30 120 150 20 re S Q',
  'BT /F1 12 Tf 20 250 Td (Other page) Tj ET',
].join('\n');

/** Pages 3 and 5, their contents 4 and 6, the shared dictionaries 7 and 8, the font 9; `where` places the resources. */
function twoPages(
  where: 'own' | 'one object' | 'page tree',
  firstContent = FIRST_PAGE,
  compressed: number[] = [],
  signed = false,
): Uint8Array {
  const resources = (num: number) =>
    where === 'own' ? `/Resources ${num} 0 R` : where === 'one object' ? '/Resources 15 0 R' : '';
  const objects: RawObject[] = [
    {
      num: 7,
      body: `<< /Type /Catalog /Pages 2 0 R${signed ? ' /AcroForm << /Fields [13 0 R] /SigFlags 3 >>' : ''} >>`,
    },
    {
      num: 2,
      body: `<< /Type /Pages /Kids [11 0 R] /Count 2 /MediaBox [0 0 300 300]${where === 'page tree' ? ` /Resources ${RESOURCES}` : ''} >>`,
    },
    { num: 11, body: '<< /Type /Pages /Parent 2 0 R /Kids [3 0 R 5 0 R] /Count 2 >>' },
    {
      num: 3,
      body: `<< /Type /Page /Parent 11 0 R /Contents 4 0 R ${resources(15)}${signed ? ' /Annots [13 0 R]' : ''} >>`,
    },
    { num: 4, body: stream(firstContent) },
    { num: 5, body: `<< /Type /Page /Parent 11 0 R /Contents 6 0 R ${resources(16)} >>` },
    { num: 6, body: stream(OTHER_PAGE) },
    { num: 1, body: STATES },
    { num: 8, body: '<< /P1 10 0 R >>' },
    { num: 9, body: '<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>' },
    { num: 10, body: PATTERN },
    ...(where === 'page tree' ? [] : [{ num: 15, body: RESOURCES }]),
    ...(where === 'own' ? [{ num: 16, body: RESOURCES }] : []),
    ...(signed
      ? [
          { num: 12, body: SIGNATURE_PLACEHOLDER },
          {
            num: 13,
            body: '<< /Type /Annot /Subtype /Widget /FT /Sig /T (Sig1) /V 12 0 R /Rect [0 0 0 0] /P 3 0 R >>',
          },
        ]
      : []),
  ];
  return compressed.length > 0
    ? streamPdf(objects, { compressed, root: 7 })
    : latin1ToBytes(classicPdf(objects, '', 7));
}

type Change = 'a word edited' | 'a text box placed' | 'a word edited twice';

function changedAndSaved(original: Uint8Array, change: Change): Uint8Array {
  const opened = openForEdit(engine, original);
  const { document, context } = opened;
  try {
    if (change !== 'a text box placed') {
      const run = typeOverHello(opened);
      if (change === 'a word edited twice') {
        serialize(document);
        makeCommand('edit-text', context, {
          pageIndex: 0,
          runId: run.id,
          nextText: run.text.replace('olleH', 'Hallo'),
        }).apply(document);
      }
    } else {
      makeCommand('insert-text', context, { pageIndex: 0, x: 40, y: 120, text: 'Placed' }).apply(document);
    }
    return exportDocument(document, 'shared.pdf').bytes;
  } finally {
    document.dispose();
  }
}

const CASES: [string, Uint8Array, Change][] = (
  [
    ['each page its own resources, one shared state and pattern dictionary', twoPages('own')],
    ['both pages one resources object', twoPages('one object')],
    ['own resources, the shared ones in a stream of objects', twoPages('own', FIRST_PAGE, [1, 8, 15, 16])],
    ['resources inherited from the page tree', twoPages('page tree')],
    [
      'the edited page using a shared state itself',
      twoPages('own', `q /pgf@ca0.2 gs 0 1 0 rg 200 200 50 50 re f Q\n${FIRST_PAGE}`),
    ],
  ] as [string, Uint8Array][]
).flatMap(([name, bytes]) =>
  (['a word edited', 'a word edited twice', 'a text box placed'] as Change[]).map(
    (change): [string, Uint8Array, Change] => [`${name}, ${change}`, bytes, change],
  ),
);

describe('an edit of one page leaves the resources other pages share as they were', () => {
  it.each(CASES)('%s', async (_name, original, change) => {
    const saved = changedAndSaved(original, change);
    expect(undefinedNames(saved)).toEqual([]);
    expect(drawnPages(engine, saved).slice(1)).toEqual(drawnPages(engine, original).slice(1));
    const read = await popplerText(saved);
    if (read) expect(read.complaints).toBe('');
  });

  it("keeps a signed file's signed revision while giving the other page its resources", async () => {
    const original = await signPlaceholder(twoPages('page tree', FIRST_PAGE, [], true));
    if (!original) return;
    const saved = changedAndSaved(original, 'a word edited');
    expect(firstDifference(original, saved)).toBe(-1);
    expect(undefinedNames(saved)).toEqual([]);
    expect(drawnPages(engine, saved).slice(1)).toEqual(drawnPages(engine, original).slice(1));
  });
});

/**
 * A title on the page, then a form object at (40, 100) whose content `text` draws
 * "Hello" at 20 pt half-transparent through a state of the form's own resources, and
 * "world" after it. The form's box cuts the tops of the letters, so the engine gives
 * the word's object a clipping path of its own.
 */
function wordInForm(text: string, pageStates = '<< >>'): Uint8Array {
  return latin1ToBytes(
    classicPdf([
      { num: 1, body: '<< /Type /Catalog /Pages 2 0 R >>' },
      { num: 2, body: '<< /Type /Pages /Kids [3 0 R] /Count 1 /MediaBox [0 0 300 300] >>' },
      {
        num: 3,
        body: `<< /Type /Page /Parent 2 0 R /Contents 4 0 R /Resources << /Font << /F1 6 0 R >> /ExtGState ${pageStates} /XObject << /Fm1 5 0 R >> >> >>`,
      },
      { num: 4, body: stream('BT /F1 12 Tf 20 250 Td (Title line) Tj ET\nq 1 0 0 1 40 100 cm /Fm1 Do Q') },
      {
        num: 5,
        body: stream(
          `q /R7 gs ${text} Q BT /R8 20 Tf 110 10 Td (world) Tj ET`,
          '/Type /XObject /Subtype /Form /BBox [0 0 200 23] /Resources << /Font << /R8 6 0 R >> /ExtGState << /R7 << /ca 0.5 >> >> >>',
        ),
      },
      { num: 6, body: '<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>' },
    ]),
  );
}

describe('a word edited inside a form object', () => {
  it.each([
    ['a word of its own', wordInForm('BT /R8 20 Tf 10 10 Td (Hello) Tj ET')],
    [
      'a word of its own, the page with states of its own',
      wordInForm('BT /R8 20 Tf 10 10 Td (Hello) Tj ET', '<< /GS0 << /CA 1 >> >>'),
    ],
    ['a kerned word', wordInForm('BT /R8 20 Tf 10 10 Td [(Hel) -20 (lo)] TJ ET')],
    [
      'a word scaled down and up again',
      wordInForm('q 0.1 0 0 0.1 0 0 cm q 10 0 0 10 0 0 cm BT /R8 20 Tf 1 0 0 1 10 10 Tm (Hello) Tj ET Q Q'),
    ],
  ])("keeps the form's state and box: %s", async (_name, original) => {
    const saved = changedAndSaved(original, 'a word edited');
    expect(undefinedNames(saved)).toEqual([]);
    const read = await popplerText(saved);
    if (read) expect(read.complaints).toBe('');
    // The word's box on the page: the form's origin plus the text's, 20 pt type. The new
    // word has the old one's letters, so it inks as much.
    const word: [number, number, number, number] = [45, 100, 110, 130];
    expect(inkIn(engine, saved, word)).toBeGreaterThan(0.9 * inkIn(engine, original, word));
  });
});
