// @vitest-environment node
import { beforeAll, describe, expect, it, vi } from 'vitest';

import type { PdfiumEngine } from '../engine/pdfiumEngine';
import { loadTestEngine } from '../engine/testEngine';
import { parseRawIndex } from '../pdfRaw/rawIndex';
import { latin1ToBytes } from '../pdfRaw/latin1';
import { classicPdf, stream } from '../testing/assemblePdf';
import { popplerText, qpdfCheck, qpdfEncrypt } from '../testing/qpdf';
import { unreachableObjects } from '../testing/reachable';
import { pdfsigReport, signedObjects, signedPdf } from '../testing/signedPdf';
import { typeAndSave } from '../testing/typing';

// A signed file is saved as an update appended to the signed bytes. The editor
// regenerates an edited page whenever it reads positions back while the user types,
// and the engine's update carried every content stream and font of every
// regeneration, plus unchanged rewrites of objects it had only read (the signature's
// own dictionary among them). Checked against real signatures with poppler.

vi.setConfig({ testTimeout: 60_000, hookTimeout: 60_000 });

let engine: PdfiumEngine;
beforeAll(async () => {
  engine = await loadTestEngine();
});

const CONTENT = {
  num: 4,
  body: stream('BT /F1 12 Tf 20 150 Td (Signed words) Tj ET\nBT /F1 12 Tf 20 100 Td (Other line) Tj ET'),
};
const INFO = { num: 7, body: '<< /Title (Signed Title) /Author (Signed Author) >>' };

const typedAndSaved = (original: Uint8Array, keystrokes: number) =>
  typeAndSave(engine, original, 'Signed words', keystrokes);

const appended = (original: Uint8Array, saved: Uint8Array) => unreachableObjects(saved, original.length);

describe('a signed file saved after typing', () => {
  it.each([
    ['classic table', 'classic', ` /Info ${INFO.num} 0 R`],
    ['cross-reference stream', 'stream', ''],
  ] as const)(
    '%s: the signature stays valid and the update holds only what changed',
    async (_name, form, extra) => {
      const original = await signedPdf([...signedObjects(CONTENT), ...(extra ? [INFO] : [])], form, extra);
      if (!original) return; // openssl is not installed
      const once = typedAndSaved(original, 1);
      const many = typedAndSaved(original, 12);
      for (const saved of [once, many]) {
        expect(saved.subarray(0, original.length)).toEqual(original);
        const { numbers, unreachable } = appended(original, saved);
        expect(unreachable).toEqual([]);
        // The signature's dictionary and field, and the old content, are not written again.
        expect(numbers).not.toContain(4);
        expect(numbers).not.toContain(5);
        expect(numbers).not.toContain(6);
        const report = await pdfsigReport(saved);
        if (report) expect(report).toContain('Signature is Valid.');
        const checked = await qpdfCheck(saved);
        if (checked) expect(checked.ok, checked.output).toBe(true);
        if (extra)
          expect(parseRawIndex(saved)?.resolve(parseRawIndex(saved)?.trailer.get('Info')?.text)).toContain(
            'Signed Title',
          );
      }
      // Eleven more letters, not eleven more copies of the page.
      expect(many.length - once.length).toBeLessThan(200);
      const read = await popplerText(many);
      if (read) {
        expect(read.text).toContain(`Signed words${'x'.repeat(12)}`);
        expect(read.text).toContain('Other line');
        expect(read.complaints).toBe('');
      }
    },
  );

  it('encrypted with an owner password only: the update keeps its encryption and only what is reached', async () => {
    const encrypted = await qpdfEncrypt(latin1ToBytes(classicPdf(signedObjects(CONTENT))), '');
    if (!encrypted) return; // qpdf is not installed
    const saved = typedAndSaved(encrypted, 12);
    expect(saved.subarray(0, encrypted.length)).toEqual(encrypted);
    const { numbers, unreachable } = appended(encrypted, saved);
    expect(numbers.length).toBeGreaterThan(0);
    expect(unreachable).toEqual([]);
    expect(parseRawIndex(saved)?.encrypted).toBe(true);
    const checked = await qpdfCheck(saved);
    if (checked) expect(checked.ok, checked.output).toBe(true);
    const read = await popplerText(saved);
    if (read) expect(read.text).toContain(`Signed words${'x'.repeat(12)}`);
  });
});
