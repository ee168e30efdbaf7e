// @vitest-environment node
import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest';

import { openForEdit } from '../commands/openForEdit';
import type { PdfiumEngine } from '../engine/pdfiumEngine';
import { loadTestEngine } from '../engine/testEngine';
import { buildPdf } from '../testing/buildPdf';
import { embeddedFontPdf } from '../testing/embeddedFontPdf';
import { LIBERATION_SANS, readLocalFile } from '../testing/nodeFiles';
import { fileFontHandle } from './fileFonts';

vi.setConfig({ testTimeout: 60_000, hookTimeout: 60_000 });

/** The page's font set as a browser keeps it; a face's load settles when the test says so. */
function stubFontSet() {
  const added: string[] = [];
  const loads: (() => void)[] = [];
  vi.stubGlobal('document', {
    fonts: { add: (face: { family: string }) => added.push(face.family), delete: () => true },
  });
  vi.stubGlobal(
    'FontFace',
    class {
      constructor(readonly family: string) {}
      load() {
        return new Promise((resolve) => loads.push(() => resolve(this)));
      }
    },
  );
  return {
    added,
    settle: async () => {
      for (const load of loads.splice(0)) load();
      await Promise.resolve();
      await Promise.resolve();
    },
  };
}

describe("a run's embedded face", () => {
  let engine: PdfiumEngine;
  let liberation: Uint8Array | null;
  beforeAll(async () => {
    engine = await loadTestEngine();
    liberation = await readLocalFile(LIBERATION_SANS);
  });
  afterEach(() => vi.unstubAllGlobals());

  it('names the loaded face for text its cmap holds, and nothing before the load or for letters it lacks', async () => {
    if (!liberation) return;
    const fonts = stubFontSet();
    const bytes = await embeddedFontPdf(engine, liberation, [{ text: 'Hello there', x: 20, y: 100 }]);
    const { document, page } = openForEdit(engine, bytes);
    try {
      const handle = fileFontHandle(page.runs[0]!.fontId);
      expect(handle).not.toBeNull();
      const arrived: number[] = [];
      document.fonts.onFaceLoaded((loaded) => arrived.push(loaded));
      expect(document.fonts.faceFor(handle!, 'Hello there')).toBeNull();
      await fonts.settle();
      expect(arrived).toEqual([handle]);
      expect(fonts.added).toEqual([`pdfface-${handle}`]);
      expect(document.fonts.faceFor(handle!, 'Hello there')).toBe(`pdfface-${handle}`);
      // A letter the face cannot draw: the look-alike stack draws the whole run instead.
      expect(document.fonts.faceFor(handle!, 'Hello \u4e16\u754c')).toBeNull();
    } finally {
      document.dispose();
    }
  });

  it('has none for a font the file does not embed', async () => {
    const fonts = stubFontSet();
    const { document, page } = openForEdit(
      engine,
      await buildPdf([{ texts: [{ text: 'Plain', x: 20, y: 100 }] }]),
    );
    try {
      await fonts.settle();
      const handle = fileFontHandle(page.runs[0]!.fontId);
      expect(handle === null || document.fonts.faceFor(handle, 'Plain') === null).toBe(true);
    } finally {
      document.dispose();
    }
  });

  it.each([
    ['pdf:12:Liberation Sans', 12],
    ['pdf:unknown-0.3:Unknown', null],
    ['base14:Helvetica', null],
    ['device:Liberation Sans', null],
  ])('%s is a font of the file with handle %s', (fontId, handle) => {
    expect(fileFontHandle(fontId)).toBe(handle);
  });
});
