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
import { actualTextMatricesInPageMatrix } from './actualTextMatrices';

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

/** How the engine draws the rows below the edited line: where the logos are. */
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
