// @vitest-environment node
import { beforeAll, describe, expect, it, vi } from 'vitest';

import type { PdfiumEngine } from '../engine/pdfiumEngine';
import { loadTestEngine } from '../engine/testEngine';
import { latin1ToBytes } from '../pdfRaw/latin1';
import { readXrefChain } from '../pdfRaw/xrefChain';
import { basicObjects, classicPdf, stream, streamPdf, type RawObject } from '../testing/assemblePdf';
import { savedAfterOneWordEdit } from '../testing/editedSave';
import { popplerText, qpdfCheck } from '../testing/qpdf';

// A saved file's cross-reference data accounts for every object number below its
// /Size: in use, or listed as free. An edited page's old content stream is dropped from
// the file; a number that is neither makes some readers throw the table away.

vi.setConfig({ testTimeout: 60_000, hookTimeout: 60_000 });

let engine: PdfiumEngine;
beforeAll(async () => {
  engine = await loadTestEngine();
});

const split: RawObject[] = [
  ...basicObjects().filter((object) => object.num !== 3 && object.num !== 4),
  {
    num: 3,
    body: '<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents [4 0 R 5 0 R] /Resources << /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >> >> >>',
  },
  { num: 4, body: stream('BT /F1 12 Tf 20 100 Td (Hello) Tj ET') },
  { num: 5, body: stream('BT /F1 12 Tf 20 60 Td (World) Tj ET') },
];

const FILES: [string, () => Uint8Array][] = [
  ['a classic table', () => latin1ToBytes(classicPdf(basicObjects()))],
  ['a cross-reference stream', () => streamPdf(basicObjects(), { compressed: [2, 3] })],
  ['a page whose contents are two streams', () => latin1ToBytes(classicPdf(split))],
];

/** Object numbers below /Size that the saved file's cross-reference data does not list at all. */
function unlisted(bytes: Uint8Array): number[] {
  const chain = readXrefChain(bytes);
  if (!chain) throw new Error('the saved cross-reference data does not read');
  const size = Math.max(...chain.sizes);
  return Array.from({ length: size }, (_, num) => num).filter((num) => !chain.entries.has(num));
}

describe('a saved file lists every object number it drops as free', () => {
  it.each(FILES)('%s', async (_name, make) => {
    const saved = savedAfterOneWordEdit(engine, make(), 'xref.pdf');
    expect(unlisted(saved)).toEqual([]);
    const checked = await qpdfCheck(saved);
    if (checked) expect(checked.output).toSatisfy(() => checked.ok);
    const read = await popplerText(saved);
    if (read) expect(read.complaints).toBe('');
  });
});
