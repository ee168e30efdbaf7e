// @vitest-environment node
// Widget pictures from the real PDFium WebAssembly module (read from the installed package).
import { readFile } from 'node:fs/promises';
import { resolve } from 'node:path';

import { PDFDocument, PDFName, PDFNumber, rgb } from 'pdf-lib';
import { describe, expect, it, vi } from 'vitest';

import { getPdfiumEngine } from '../../../engines/pdfium';
import { FIELD_KIND, withFormSessionSliced } from './formSession';
import { addSignatureField } from './testing/formFixtures';
import { renderWidgetAppearances, APPEARANCE_SCALE, type WidgetAppearance } from './widgetAppearances';

const WASM_PATH = resolve('node_modules/@embedpdf/pdfium/dist/pdfium.wasm');

vi.mock('../../../engines/pdfium/pdfiumWasm', () => ({
  PDFIUM_WASM_URL: resolve('node_modules/@embedpdf/pdfium/dist/pdfium.wasm'),
  getCompiledPdfiumModule: async () => WebAssembly.compile(await readFile(WASM_PATH)),
}));

async function appearancesOf(bytes: Uint8Array): Promise<WidgetAppearance[]> {
  const engine = await getPdfiumEngine();
  return withFormSessionSliced(engine, bytes, (session) =>
    renderWidgetAppearances(session, new Set([FIELD_KIND.pushButton, FIELD_KIND.signature])),
  );
}

function pixelAt(appearance: WidgetAppearance, x: number, y: number): number[] {
  const offset = (y * appearance.width + x) * 4;
  return Array.from(appearance.pixels.subarray(offset, offset + 4));
}

describe('widget appearances', () => {
  it('draws push buttons and drawn signatures at their own place, and skips empty or other widgets', async () => {
    const document = await PDFDocument.create();
    const page = document.addPage([600, 800]);
    const form = document.getForm();
    form
      .createButton('print')
      .addToPage('Print', page, { x: 300, y: 700, width: 120, height: 30, backgroundColor: rgb(0, 0, 1) });
    form.createTextField('name').addToPage(page, { x: 20, y: 600, width: 150, height: 20 });
    // Red on the left half only: the crop must start at the widget's own corner.
    addSignatureField(document, page, 'approved', [50, 100, 150, 140], '1 0 0 rg 0 0 50 40 re f');
    addSignatureField(document, page, 'blank', [200, 100, 300, 140], '');
    addSignatureField(document, page, 'bare', [350, 100, 450, 140]);

    const found = await appearancesOf(await document.save());
    expect(found.map(({ name, kind }) => [name, kind])).toEqual([
      ['print', FIELD_KIND.pushButton],
      ['approved', FIELD_KIND.signature],
    ]);
    const signature = found[1]!;
    expect(signature.widget).toMatchObject({ pageIndex: 0, x: 50, y: 660, width: 100, height: 40 });
    expect([signature.width, signature.height]).toEqual([100 * APPEARANCE_SCALE, 40 * APPEARANCE_SCALE]);
    expect(pixelAt(signature, 20, 40)).toEqual([255, 0, 0, 255]);
    expect(pixelAt(signature, 180, 40)[3]).toBe(0);
    const button = found[0]!;
    expect(pixelAt(button, button.width / 2, 4).slice(2)).toEqual([255, 255]);
  });

  it('skips a widget the file hides: an animation keeps its frames as hidden buttons, one over another', async () => {
    const document = await PDFDocument.create();
    const page = document.addPage([600, 800]);
    const form = document.getForm();
    for (const [name, hidden] of [
      ['frame.0', false],
      ['frame.1', true],
      ['frame.2', true],
    ] as const) {
      form
        .createButton(name)
        .addToPage(name, page, { x: 100, y: 300, width: 400, height: 400, backgroundColor: rgb(0, 0, 1) });
      // The annotation's own flag 2: hidden.
      if (hidden) form.getButton(name).acroField.getWidgets()[0]!.dict.set(PDFName.of('F'), PDFNumber.of(2));
    }
    const found = await appearancesOf(await document.save());
    expect(found.map(({ name }) => name)).toEqual(['frame.0']);
  });

  it('undoes the page turn, so the picture is the widget as stored', async () => {
    const document = await PDFDocument.create();
    const page = document.addPage([600, 800]);
    page.setRotation({ type: 'degrees', angle: 90 } as never);
    addSignatureField(document, page, 'turned', [50, 100, 150, 140], '1 0 0 rg 0 0 50 40 re f');
    const [signature] = await appearancesOf(await document.save());
    expect([signature!.width, signature!.height]).toEqual([200, 80]);
    expect(pixelAt(signature!, 20, 40)).toEqual([255, 0, 0, 255]);
    expect(pixelAt(signature!, 180, 40)[3]).toBe(0);
  });
});
