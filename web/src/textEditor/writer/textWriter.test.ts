// @vitest-environment node
import { beforeAll, describe, expect, it, vi } from 'vitest';

import type { PdfiumEngine } from '../engine/pdfiumEngine';
import { loadTestEngine } from '../engine/testEngine';
import { EditorDocument } from '../model/editorDocument';
import { readCmap } from '../model/fontCmap';
import { populate } from '../model/populate';
import { buildPdf } from '../testing/buildPdf';
import { embeddedFontPdf } from '../testing/embeddedFontPdf';
import { LIBERATION_SANS, NOTO_SANS, readLocalFile } from '../testing/nodeFiles';
import { readBack } from './engineObjects';
import { UnicodeFallbackFont } from './fallbackFonts';
import type { CharcodeRequest } from './serverRequest';
import type { CharcodeStrategy } from './strategy';
import { TextWriter } from './textWriter';

// The real engine under a loaded machine: generous time per test, never a fixed wait.
vi.setConfig({ testTimeout: 60_000, hookTimeout: 60_000 });

let engine: PdfiumEngine;
let noto: Uint8Array | null;
let liberation: Uint8Array | null;
beforeAll(async () => {
  engine = await loadTestEngine();
  noto = await readLocalFile(NOTO_SANS);
  liberation = await readLocalFile(LIBERATION_SANS);
});

const black = { r: 0, g: 0, b: 0, a: 255 };

async function setup(
  bytes: Uint8Array,
  strategy: CharcodeStrategy,
  requester: (
    request: CharcodeRequest,
  ) => Promise<null | { charcodes: number[]; missing: string[] }> = async () => null,
) {
  const document = EditorDocument.open(engine, bytes);
  const page = document.page(0);
  populate(document, page);
  const unicodeFont = new UnicodeFallbackFont(async () => noto);
  await unicodeFont.load();
  const requests: CharcodeRequest[] = [];
  const writer = new TextWriter(document, {
    strategy: () => strategy,
    requester: async (request) => {
      requests.push(request);
      return requester(request);
    },
    unicodeFont,
  });
  return { document, page, writer, requests };
}

const fontOf = (object: number) => engine.FPDFTextObj_GetFont(object);

describe('text writer', () => {
  it('draws in the fallback standard font when there is no original font', async () => {
    const { document, page, writer } = await setup(await buildPdf([{ texts: [] }]), 'helvetica');
    const objectTexts: string[] = [];
    const objects = writer.emit({ page, text: 'Plain', x: 50, y: 50, fontSize: 2, fill: black, objectTexts });
    expect(objects).toHaveLength(1);
    expect(readBack(document, page, objects[0] as number)).toBe('Plain');
    expect(objectTexts).toEqual(['Plain']);
    expect(writer.events.list().at(-1)?.outcome).toBe('no-font');
    document.dispose();
  });

  it('keeps the original font when its text reads back, and uses Noto Sans above Latin-1', async () => {
    const { document, page, writer } = await setup(
      await buildPdf([{ texts: [{ text: 'Hello', x: 20, y: 100 }] }]),
      'helvetica',
    );
    const original = page.runs[0]?.pdfiumObjPtr as number;
    const font = fontOf(original);
    const [kept] = writer.emit({
      page,
      text: 'Hallo',
      x: 20,
      y: 80,
      fontSize: 12,
      fill: black,
      originalFont: font,
    });
    expect(fontOf(kept as number)).toBe(font);
    expect(readBack(document, page, kept as number)).toBe('Hallo');
    if (noto) {
      const [greek] = writer.emit({
        page,
        text: 'Ωmega',
        x: 20,
        y: 60,
        fontSize: 12,
        fill: black,
        originalFont: font,
      });
      expect(readBack(document, page, greek as number)).toBe('Ωmega');
      expect(document.ownedFont('__unicode_fallback')).toBeDefined();
      expect(writer.droppedCharacters()).toEqual([]);
      writer.emit({ page, text: '漢x', x: 20, y: 40, fontSize: 12, fill: black });
      expect(writer.droppedCharacters()).toEqual(['漢']);
    }
    document.dispose();
  });

  it('has the Unicode font at hand for the first character only it can draw', async () => {
    expect(noto).not.toBeNull();
    const document = EditorDocument.open(engine, await buildPdf([{ texts: [] }]));
    const page = document.page(0);
    populate(document, page);
    // Not loaded beforehand: the writer asks for it as the document opens.
    const writer = new TextWriter(document, {
      strategy: () => 'helvetica',
      unicodeFont: new UnicodeFallbackFont(async () => noto),
    });
    // The first keystroke comes once the editor is open, a turn of the event loop later at least.
    await new Promise((resolve) => setTimeout(resolve, 0));
    const [dash] = writer.emit({ page, text: '–', x: 20, y: 60, fontSize: 12, fill: black });
    expect(writer.droppedCharacters()).toEqual([]);
    expect(readBack(document, page, dash as number)).toBe('–');
    document.dispose();
  });

  it('spaces words by their measured width when a word renders far narrower', async () => {
    const { document, page, writer } = await setup(await buildPdf([{ texts: [] }]), 'helvetica');
    const objects = writer.emit({ page, text: 'ab  cd', x: 10, y: 10, fontSize: 10, fill: black });
    expect(objects).toHaveLength(2);
    const lefts = objects.map((object) => {
      const ptr = document.memory.scratch('t', 16);
      engine.FPDFPageObj_GetBounds(object, ptr, ptr + 4, ptr + 8, ptr + 12);
      return document.memory.f32(ptr, 0);
    });
    expect(lefts[1]).toBeGreaterThan((lefts[0] as number) + 10);
    document.dispose();
  });

  it('keeps render mode 2 with its stroke, and zero stroke width without one', async () => {
    const { document, page, writer } = await setup(await buildPdf([{ texts: [] }]), 'helvetica');
    const [stroked] = writer.emit({
      page,
      text: 'S',
      x: 10,
      y: 10,
      fontSize: 10,
      fill: black,
      renderMode: 2,
      stroke: { r: 255, g: 0, b: 0, a: 255 },
      strokeWidth: 0.5,
    });
    const [plain] = writer.emit({ page, text: 'P', x: 30, y: 10, fontSize: 10, fill: black });
    expect(engine.FPDFTextObj_GetTextRenderMode(stroked as number)).toBe(2);
    const width = document.memory.scratch('w', 8);
    engine.FPDFPageObj_GetStrokeWidth(stroked as number, width);
    expect(document.memory.f32(width)).toBeCloseTo(0.5);
    engine.FPDFPageObj_GetStrokeWidth(plain as number, width);
    expect(document.memory.f32(width)).toBe(0);
    document.dispose();
  });

  it('draws at once by fallback on a cold cache with one request, then uses the server code', async () => {
    if (!liberation) return;
    const cmap = readCmap(liberation);
    const fixture = await embeddedFontPdf(engine, liberation, [{ text: 'Hello', x: 20, y: 100 }]);
    const { document, page, writer, requests } = await setup(fixture, 'backend', async (request) => ({
      charcodes: [...request.text].map((c) => cmap?.get(c.codePointAt(0) ?? 0) ?? 0),
      missing: [],
    }));
    const run = page.runs[0];
    if (!run) throw new Error('no run');
    const font = fontOf(run.pdfiumObjPtr);
    expect(document.fonts.hasProgram(font)).toBe(true);
    // The prefetch's whole-document serialisation must not run inside the keystroke.
    const serialisation = vi.spyOn(
      writer as unknown as { serialisation(reuse: boolean): unknown },
      'serialisation',
    );
    const first = writer.emit({
      page,
      text: 'Z',
      x: 20,
      y: 80,
      fontSize: 12,
      fill: black,
      originalFont: font,
      subset: true,
    });
    expect(first).toHaveLength(1);
    expect(writer.events.list().some((event) => event.note.startsWith('backend cache miss for "Z"'))).toBe(
      true,
    );
    expect(serialisation).not.toHaveBeenCalled();
    await vi_waitFor(() => serialisation.mock.calls.length > 0);
    await vi_waitFor(() => writer.backend.lookup(font, 'Z') !== undefined);
    expect(requests).toHaveLength(1);
    expect(requests[0]).toMatchObject({ pageIndex: 0, locatorChar: 'Z', text: 'Z' });
    expect(requests[0]?.fontSha256).toMatch(/^[0-9a-f]{64}$/);
    const second = writer.emit({
      page,
      text: 'Z',
      x: 20,
      y: 60,
      fontSize: 12,
      fill: black,
      originalFont: font,
      subset: true,
    });
    expect(writer.perCharacterObjects.has(second[0] as number)).toBe(true);
    expect(fontOf(second[0] as number)).toBe(font);
    expect(readBack(document, page, second[0] as number)).toBe('Z');
    document.dispose();
  });

  it('stays silent when the server fails, and asks again only after the expiry', async () => {
    if (!liberation) return;
    const fixture = await embeddedFontPdf(engine, liberation, [{ text: 'Hello', x: 20, y: 100 }]);
    const { document, page, writer, requests } = await setup(fixture, 'backend');
    const font = fontOf(page.runs[0]?.pdfiumObjPtr as number);
    expect(
      writer.emit({ page, text: 'Q', x: 20, y: 80, fontSize: 12, fill: black, originalFont: font }),
    ).toHaveLength(1);
    await vi_waitFor(() => writer.backend.lookup(font, 'Q') === 'none');
    writer.emit({ page, text: 'Q', x: 20, y: 60, fontSize: 12, fill: black, originalFont: font });
    expect(requests).toHaveLength(1);
    document.dispose();
  });

  // The edited run's font and another font of the page that has codes for every letter,
  // one embedded and the other not: the word stays in a font embedded as its own was.
  it.each([
    { edited: 'a font the file does not embed', editedFont: 'Times-Roman', otherFont: undefined },
    { edited: 'an embedded font', editedFont: undefined, otherFont: 'Times-Roman' },
  ])('keeps a word of $edited out of the other kind of font', async ({ editedFont, otherFont }) => {
    if (!liberation) return;
    const cmap = readCmap(liberation);
    const fixture = await embeddedFontPdf(engine, liberation, [
      { text: 'Alpha', x: 20, y: 100, standardFont: editedFont },
      { text: 'Desk', x: 20, y: 80, standardFont: otherFont },
    ]);
    const { document, page, writer } = await setup(fixture, 'backend', async (request) => {
      const embedded = !/Times/u.test(request.fontName);
      if (embedded === !editedFont) return { charcodes: [], missing: [...request.text] };
      return {
        charcodes: [...request.text].map((c) =>
          embedded ? (cmap?.get(c.codePointAt(0) ?? 0) ?? 0) : c.charCodeAt(0),
        ),
        missing: [],
      };
    });
    const run = page.runs.find((candidate) => candidate.text === 'Alpha');
    if (!run) throw new Error('no run');
    const font = fontOf(run.pdfiumObjPtr);
    const embedded = (object: number) => engine.FPDFFont_GetIsEmbedded(fontOf(object));
    await writer.prewarmPage(0);
    const made = writer.emit({
      page,
      text: 'Desk',
      x: 20,
      y: 60,
      fontSize: 12,
      fill: black,
      originalFont: font,
    });
    expect(made.length).toBeGreaterThan(0);
    expect(made.map(embedded)).toEqual(made.map(() => embedded(run.pdfiumObjPtr)));
    expect(made.map((object) => readBack(document, page, object)).join('')).toBe('Desk');
    document.dispose();
  });

  it('sets a run text in place, refusing a result that renders implausibly narrow', async () => {
    const { document, page, writer } = await setup(
      await buildPdf([{ texts: [{ text: 'Hello', x: 20, y: 100 }] }]),
      'helvetica',
    );
    const run = page.runs[0];
    if (!run) throw new Error('no run');
    expect(writer.commitRunText(run, 'Hello there')).toBe(true);
    expect(run.bounds.width).toBeGreaterThan(50);
    expect(readBack(document, page, run.pdfiumObjPtr)).toBe('Hello there');
    const cover = writer.coverRect(
      page,
      { x: 10, y: 10, width: 20, height: 10 },
      { r: 200, g: 10, b: 10, a: 255 },
    );
    expect(engine.FPDFPageObj_GetType(cover)).toBe(2);
    document.dispose();
  });
});

async function vi_waitFor(condition: () => boolean, timeoutMs = 30_000): Promise<void> {
  const start = Date.now();
  while (!condition()) {
    if (Date.now() - start > timeoutMs) throw new Error('condition not met');
    await new Promise((resolve) => setTimeout(resolve, 5));
  }
}
