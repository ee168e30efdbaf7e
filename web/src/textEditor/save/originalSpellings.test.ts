// @vitest-environment node
import { beforeAll, describe, expect, it, vi } from 'vitest';

import type { PdfiumEngine } from '../engine/pdfiumEngine';
import { loadTestEngine } from '../engine/testEngine';
import { latin1ToBytes } from '../pdfRaw/latin1';
import { parseRawIndex } from '../pdfRaw/rawIndex';
import { classicPdf, stream, streamPdf, type RawObject } from '../testing/assemblePdf';
import { savedAfterOneWordEdit } from '../testing/editedSave';
import { withOriginalSpellings } from './originalSpellings';

// A typeset document's pages share their page tree's box and their fonts, with widths
// in tenths of a unit. An edit of page 1 makes the engine read those objects; what it
// reads and does not change must come back as the file wrote it, or every other page
// is laid out from other numbers.

vi.setConfig({ testTimeout: 60_000, hookTimeout: 60_000 });

let engine: PdfiumEngine;
beforeAll(async () => {
  engine = await loadTestEngine();
});

const WIDTHS = Array.from({ length: 95 }, (_, i) => [277.8, 583.3, 555.6, 833.3, 472.2][i % 5]).join(' ');
const SHARED = [2, 7];

function twoPages(compressed: number[] = []): Uint8Array {
  const objects: RawObject[] = [
    { num: 1, body: '<< /Type /Catalog /Pages 2 0 R >>' },
    { num: 2, body: '<< /Type /Pages /Kids [3 0 R 5 0 R] /Count 2 /MediaBox [0 0 595.276 841.89] >>' },
    {
      num: 3,
      body: '<< /Type /Page /Parent 2 0 R /Contents 4 0 R /Resources << /Font << /F1 7 0 R >> >> >>',
    },
    { num: 4, body: stream('BT /F1 12 Tf 72 700 Td (Hello world) Tj ET') },
    {
      num: 5,
      body: '<< /Type /Page /Parent 2 0 R /Contents 6 0 R /Resources << /Font << /F1 7 0 R >> >> >>',
    },
    { num: 6, body: stream('BT /F1 10 Tf 72 700 Td (a  b   c) Tj 0 -12 Td (abc de  f) Tj ET') },
    {
      num: 7,
      body: `<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /FirstChar 32 /LastChar 126 /Widths [${WIDTHS}] >>`,
    },
  ];
  return compressed.length > 0
    ? streamPdf(objects, { compressed, root: 1 })
    : latin1ToBytes(classicPdf(objects, '', 1));
}

describe('objects the engine only read come back as the file wrote them', () => {
  it.each([
    ['plain objects', twoPages()],
    ['the shared objects in a stream of objects', twoPages(SHARED)],
  ])('%s', (_name, original) => {
    const saved = savedAfterOneWordEdit(engine, original, 'spelled.pdf');
    const before = parseRawIndex(original);
    const after = parseRawIndex(saved);
    for (const num of [...SHARED, 5])
      expect(after?.objectBody(num)?.trim()).toBe(before?.objectBody(num)?.trim());
    // The engine stores the other page's content packed; what it draws is the same.
    expect(after?.streamData(6)).toEqual(before?.streamData(6));
    expect(after?.objectBody(3)).not.toBe(before?.objectBody(3));
  });
});

describe('each save of one document is spelled from its own objects', () => {
  // Saves of one document write most objects alike, and what was found for them is kept;
  // an object written with another value must not be given the opened file's spelling.
  const fontWith = (widths: string) => [
    { num: 1, body: '<< /Type /Catalog /Pages 2 0 R >>' },
    { num: 2, body: '<< /Type /Pages /Kids [] /Count 0 >>' },
    { num: 7, body: `<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Widths [${widths}] >>` },
  ];
  const file = (widths: string) => latin1ToBytes(classicPdf(fontWith(widths)));
  const fontOf = (bytes: Uint8Array | null) =>
    parseRawIndex(bytes ?? new Uint8Array())
      ?.objectBody(7)
      ?.trim();

  it.each([
    [
      'the same value in single precision, then another value, then the first again',
      ['583.29999', '600', '583.29999'],
    ],
    ['another value first', ['600', '583.29999']],
  ])('%s', (_name, savedWidths) => {
    const opened = file('583.3');
    for (const widths of savedWidths) {
      const spelled = withOriginalSpellings(opened, file(widths));
      expect(fontOf(spelled ?? file(widths)), widths).toContain(widths === '600' ? '600' : '583.3]');
    }
  });
});
