// @vitest-environment node
import { beforeAll, describe, expect, it, vi } from 'vitest';

import type { PdfiumEngine } from '../engine/pdfiumEngine';
import { loadTestEngine } from '../engine/testEngine';
import { loadDocument } from '../model/progressiveLoader';
import { EditTextCommand } from '../plans/editText';
import { EditorStore } from '../store/editorStore';
import { buildPdf } from '../testing/buildPdf';
import { UnicodeFallbackFont } from '../writer/fallbackFonts';
import { renderEditorPage } from './renderEditorPage';

vi.setConfig({ testTimeout: 60_000, hookTimeout: 60_000 });

// Node has no ImageData; the drawing needs only its fields.
class NodeImageData {
  constructor(
    readonly data: Uint8ClampedArray,
    readonly width: number,
    readonly height: number,
  ) {}
}

describe('a page drawn again into its last image', () => {
  let engine: PdfiumEngine;
  let pdf: Uint8Array;
  beforeAll(async () => {
    vi.stubGlobal('ImageData', NodeImageData);
    engine = await loadTestEngine();
    pdf = await buildPdf([
      { texts: [{ text: 'Words to type into', x: 40, y: 120, size: 18 }], size: [300, 200] },
    ]);
  });

  it('holds what a fresh drawing holds, in the same buffer, and a new size gets its own', async () => {
    const store = new EditorStore({
      writerOptions: { strategy: () => 'helvetica', unicodeFont: new UnicodeFallbackFont(async () => null) },
    });
    await loadDocument(store, engine, { name: 'draw.pdf', arrayBuffer: async () => pdf.slice().buffer });
    const document = store.document!;
    const first = renderEditorPage(document, 0, 300, 200);
    const before = first.data.slice();
    const run = store.getState().pages[0]!.runs[0]!;
    expect(
      store.dispatch(new EditTextCommand(store.planContext()!, 0, run.id, 'Other words, longer than before')),
    ).toBe(true);

    const again = renderEditorPage(document, 0, 300, 200, first);
    expect(again).toBe(first);
    const fresh = renderEditorPage(document, 0, 300, 200);
    expect(again.data).toEqual(fresh.data);
    expect(again.data).not.toEqual(before);

    const larger = renderEditorPage(document, 0, 450, 300, first);
    expect(larger).not.toBe(first);
    expect([larger.width, larger.height, larger.data.length]).toEqual([450, 300, 450 * 300 * 4]);
    store.dispose();
  });
});
