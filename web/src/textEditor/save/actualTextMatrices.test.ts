// @vitest-environment node
import { beforeAll, describe, expect, it, vi } from 'vitest';

import type { PdfiumEngine } from '../engine/pdfiumEngine';
import { loadTestEngine } from '../engine/testEngine';
import { EditorDocument } from '../model/editorDocument';
import { latin1ToBytes } from '../pdfRaw/latin1';
import { basicObjects, classicPdf, stream } from '../testing/assemblePdf';
import { drawn } from '../testing/drawnPages';
import { savedAfterOneWordEdit } from '../testing/editedSave';
import { popplerText } from '../testing/qpdf';
import { actualTextMatricesInPageMatrix, actualTextSpansInPlace } from './actualTextMatrices';

vi.setConfig({ testTimeout: 60_000, hookTimeout: 60_000 });

let engine: PdfiumEngine;
beforeAll(async () => {
  engine = await loadTestEngine();
});

// A XeTeX logo as TeX writes it: the "e" is an E mirrored by the page's matrix, and a span
// says the two glyphs read "Xe". Below it, the same with the glyphs turned upside down.
const LOGOS = [
  '/Span <</ActualText(Xe)>> BDC',
  'q 1 0 0 1 60 100 cm BT /F1 12 Tf 0 0 Td (X) Tj ET Q',
  'q 1 0 0 1 76 98 cm -1 0 0 1 0 0 cm BT /F1 12 Tf 0 0 Td (E) Tj ET Q',
  'EMC',
  '/Span <</ActualText(Up)>> BDC q 1 0 0 1 80 60 cm -1 0 0 -1 0 0 cm BT /F1 12 Tf 0 0 Td (dn) Tj ET Q EMC',
].join('\n');

const logoPdf = () => {
  const objects = basicObjects();
  const content = `BT /F1 12 Tf 20 150 Td (Hello) Tj ET\n${LOGOS}`;
  objects[3] = { num: 4, body: stream(content) };
  return latin1ToBytes(classicPdf(objects));
};

/** How the engine draws the rows below the edited line: where the logos and the pdfTeX line are. */
const logoRows = (bytes: Uint8Array) => {
  const document = EditorDocument.open(engine, bytes);
  try {
    return drawn(engine, document.page(0), 2, (pixels, stride) => Array.from(pixels.subarray(stride * 120)));
  } finally {
    document.dispose();
  }
};

describe('text a span gives its letters, in a regenerated page', () => {
  it('keeps reading as its letters in poppler after an edit elsewhere on the page, and draws as before', async () => {
    const original = logoPdf();
    const saved = savedAfterOneWordEdit(engine, original, 'logos');
    const text = await popplerText(saved);
    if (text) {
      // Read in poppler's order, which may join the two logos into one word.
      const letters = (read = '') => read.replace(/\s+/g, '');
      for (const word of ['Xe', 'Up']) {
        expect(letters((await popplerText(original))?.text)).toContain(word);
        expect(letters(text.text)).toContain(word);
      }
    }
    expect(logoRows(saved)).toEqual(logoRows(original));
  });

  it.each([
    [
      'a mirrored glyph in a span',
      '/Span <</ActualText(e)>> BDC q BT -1 0 0 1 0 0 Tm /F1 9 Tf 0 Tr (E) Tj ET Q EMC',
      '/Span <</ActualText(e)>> BDC q q -1 0 0 1 0 0 cm BT 1 0 0 1 0 0 Tm /F1 9 Tf 0 Tr (E) Tj ET Q Q EMC',
    ],
    [
      'a span named in the page’s properties',
      '/Span /P0 BDC BT 0 1 -1 0 5 6 Tm 3 Tr (E) Tj ET EMC',
      '/Span /P0 BDC q 0 1 -1 0 5 6 cm BT 1 0 0 1 0 0 Tm 3 Tr (E) Tj ET Q EMC',
    ],
    ['a glyph only scaled', '/Span <</ActualText(e)>> BDC BT 0.98 0 0 1 0 0 Tm 0 Tr (E) Tj ET EMC', null],
    ['a mirrored glyph outside any span', 'BT -1 0 0 1 0 0 Tm 0 Tr (E) Tj ET', null],
    [
      'a span without letters of its own',
      '/Span <</Lang(en)>> BDC BT -1 0 0 1 0 0 Tm 0 Tr (E) Tj ET EMC',
      null,
    ],
    ['a stroked glyph', '/Span <</ActualText(e)>> BDC BT -1 0 0 1 0 0 Tm 1 Tr (E) Tj ET EMC', null],
    [
      'a glyph that clips what follows',
      '/Span <</ActualText(e)>> BDC BT -1 0 0 1 0 0 Tm 7 Tr (E) Tj ET EMC',
      null,
    ],
    [
      'a glyph drawn in the mode set before it',
      '/Span <</ActualText(e)>> BDC BT -1 0 0 1 0 0 Tm (E) Tj ET EMC',
      null,
    ],
    [
      'a text object with two text matrices',
      '/Span <</ActualText(e)>> BDC BT -1 0 0 1 0 0 Tm 0 Tr (E) Tj 1 0 0 1 9 0 Tm (F) Tj ET EMC',
      null,
    ],
  ])('%s', (_name, content, expected) => {
    expect(actualTextMatricesInPageMatrix(content, new Map([['P0', '<< /ActualText (e) >>']]))).toBe(
      expected,
    );
  });
});

// pdfTeX's logo as TeX writes it: the span ends inside the line's text object, its "E"
// lowered by a text matrix of its own.
const PDFTEX = [
  'BT /F1 12 Tf 1 0 0 1 20 100 Tm (Made with pdf) Tj',
  '/Span <</ActualText(TeX)>> BDC (T) Tj 1 0 0 1 105.4 97.6 Tm (E) Tj 1 0 0 1 112.3 100 Tm (X) Tj EMC',
  '( and more) Tj ET',
].join('\n');

describe('a span’s letters read in their line after the page is regenerated', () => {
  it('keeps poppler reading "pdfTeX" in its line after an edit elsewhere on the page', async () => {
    const objects = basicObjects();
    objects[3] = { num: 4, body: stream(`BT /F1 12 Tf 20 150 Td (Hello) Tj ET\n${PDFTEX}`) };
    const original = latin1ToBytes(classicPdf(objects));
    const saved = savedAfterOneWordEdit(engine, original, 'pdftex');
    const text = await popplerText(saved);
    if (!text) return;
    const line = (read = '') => read.split('\n').find((each) => each.includes('Made')) ?? '';
    expect(line((await popplerText(original))?.text)).toContain('Made with pdfTeX and more');
    expect(line(text.text)).toContain('Made with pdfTeX and more');
    expect(logoRows(saved)).toEqual(logoRows(original));
  });

  const SPAN = '/Span <</ActualText(TeX)>> BDC';
  it.each([
    [
      'objects moved by the page’s matrix',
      `${SPAN} q 0 g 1 0 0 1 289.2 452.3 cm BT .98 0 0 1 0 0 Tm /F4 8.9 Tf 0 Tr (T) Tj ET Q q 0 g 1 0 0 1 293.5 450.5 cm BT 1 0 0 1 0 0 Tm /F4 7 Tf 0 Tr (E) Tj ET Q EMC`,
      `q ${SPAN} /F4 7 Tf q 0 g  BT 0.98 0 0 1 289.2 452.3 Tm /F4 8.9 Tf 0 Tr (T) Tj ET Q q 0 g  BT 1 0 0 1 293.5 450.5 Tm /F4 7 Tf 0 Tr (E) Tj ET Q EMC Q`,
    ],
    [
      'an object without a text matrix',
      `${SPAN} q 1 0 0 1 5 6 cm BT /F4 9 Tf 2 0 Td (T) Tj ET Q EMC`,
      `q ${SPAN} /F4 9 Tf q  BT 1 0 0 1 5 6 Tm /F4 9 Tf 2 0 Td (T) Tj ET Q EMC Q`,
    ],
    [
      'a span named in the page’s properties, the move scaled',
      '/Span /P0 BDC q 2 0 0 2 5 6 cm BT /F4 9 Tf (T) Tj ET Q EMC',
      'q /Span /P0 BDC /F4 9 Tf q 2 0 0 2 5 6 cm BT /F4 9 Tf (T) Tj ET Q EMC Q',
    ],
    [
      'a move that also moves a clip',
      `${SPAN} q 1 0 0 1 5 6 cm 0 0 9 9 re W n BT /F4 9 Tf (T) Tj ET Q EMC`,
      `q ${SPAN} /F4 9 Tf q 1 0 0 1 5 6 cm 0 0 9 9 re W n BT /F4 9 Tf (T) Tj ET Q EMC Q`,
    ],
    [
      'a move that goes on after the object',
      `${SPAN} q 1 0 0 1 5 6 cm BT /F4 9 Tf (T) Tj ET 0 0 9 9 re f Q EMC`,
      `q ${SPAN} /F4 9 Tf q 1 0 0 1 5 6 cm BT /F4 9 Tf (T) Tj ET 0 0 9 9 re f Q EMC Q`,
    ],
    ['a span ended inside its text object, as a file has it', PDFTEX, null],
    ['a span without a font', `${SPAN} q 0 0 9 9 re f Q EMC`, null],
    [
      'an object drawn in the font set before it',
      `${SPAN} q BT /F4 9 Tf (T) Tj ET Q q BT (X) Tj ET Q EMC`,
      null,
    ],
    [
      'a span without letters of its own',
      '/Span <</Lang(en)>> BDC q 1 0 0 1 5 6 cm BT /F4 9 Tf (T) Tj ET Q EMC',
      null,
    ],
    ['a span ended at another depth of q and Q', `q ${SPAN} q BT /F4 9 Tf (T) Tj ET Q Q EMC`, null],
  ])('%s', (_name, content, expected) => {
    expect(actualTextSpansInPlace(content, new Map([['P0', '<< /ActualText (e) >>']]))).toBe(expected);
  });
});
