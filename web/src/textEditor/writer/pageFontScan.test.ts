// @vitest-environment node
import { beforeAll, describe, expect, it, vi } from 'vitest';

import type { PdfiumEngine } from '../engine/pdfiumEngine';
import { loadTestEngine } from '../engine/testEngine';
import { EditorDocument } from '../model/editorDocument';
import { latin1ToBytes } from '../pdfRaw/latin1';
import { basicObjects, classicPdf, stream } from '../testing/assemblePdf';
import { scanPageFonts } from './pageFontScan';

vi.setConfig({ testTimeout: 60_000, hookTimeout: 60_000 });

let engine: PdfiumEngine;
beforeAll(async () => {
  engine = await loadTestEngine();
});

// Helvetica's advances in ems.
const H = 0.722;
const i = 0.222;

describe("a page's advance table", () => {
  it.each([
    ['a plain size', 'BT /F1 12 Tf 20 100 Td (Hi Hi) Tj ET'],
    ['a size in the text matrix', 'BT /F1 1 Tf 12 0 0 12 20 100 Tm (Hi Hi) Tj ET'],
    ['a scaled object', 'q 2 0 0 2 0 0 cm BT /F1 6 Tf 10 50 Td (Hi Hi) Tj ET Q'],
  ])('%s: each character advances by its width in ems', (_name, content) => {
    const objects = basicObjects().map((object) =>
      object.num === 4 ? { ...object, body: stream(content) } : object,
    );
    const document = EditorDocument.open(engine, latin1ToBytes(classicPdf(objects)));
    try {
      const scan = scanPageFonts(document, document.page(0));
      const [advances] = [...scan.advances.values()];
      expect(advances?.get('H'.charCodeAt(0))).toBeCloseTo(H, 2);
      expect(advances?.get('i'.charCodeAt(0))).toBeCloseTo(i, 2);
    } finally {
      document.dispose();
    }
  });
});
