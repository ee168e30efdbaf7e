// @vitest-environment node
import { beforeAll, describe, expect, it, vi } from 'vitest';

import type { PdfiumEngine } from '../engine/pdfiumEngine';
import { loadTestEngine } from '../engine/testEngine';
import { buildPdf } from '../testing/buildPdf';
import { EditorDocument } from './editorDocument';
import { objectTexts } from './engineReads';
import { withPageChars } from './textPageChars';

vi.setConfig({ testTimeout: 60_000, hookTimeout: 60_000 });

let engine: PdfiumEngine;
beforeAll(async () => {
  engine = await loadTestEngine();
});

describe('reading a text page into shared arrays', () => {
  it('gives a read that starts inside another its own arrays, leaving the outer read whole', async () => {
    const document = EditorDocument.open(
      engine,
      await buildPdf([{ texts: [{ text: 'Kept apart', x: 72, y: 700 }] }]),
    );
    const textPage = engine.FPDFText_LoadPage(document.page(0).handle);
    const snapshot = (chars: Parameters<Parameters<typeof withPageChars>[3]>[0]) => ({
      codes: String.fromCodePoint(...chars.code.subarray(0, chars.count)),
      readable: [...chars.readable.subarray(0, chars.count)],
      origins: [...chars.originX.subarray(0, chars.count)],
    });
    withPageChars(document.memory, textPage, true, (outer) => {
      const before = snapshot(outer);
      expect(before.codes).toBe('Kept apart');
      expect(before.readable.every((flag) => flag === 1)).toBe(true);
      // A read without boxes inside this one, as the edit plans make.
      expect([...objectTexts(document.memory, textPage).values()]).toEqual(['Kept apart']);
      expect(snapshot(outer)).toEqual(before);
    });
    // Once given back, the next read reuses the arrays and sees the same page.
    expect(withPageChars(document.memory, textPage, true, snapshot).codes).toBe('Kept apart');
    engine.FPDFText_ClosePage(textPage);
    document.dispose();
  });
});
