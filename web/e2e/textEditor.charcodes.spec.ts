// The text writer against the stand-in's computed char-code answers: a character the
// cold cache lacks is drawn by fallback at once and asked for; the answer, read from
// the font's /ToUnicode map in the serialised document, lets the next keystroke use
// the file's own font with its code.
import { afterAll, beforeAll, describe, expect, it, vi } from 'vitest';

import type { PdfiumEngine } from '../src/textEditor/engine/pdfiumEngine';
import { loadTestEngine } from '../src/textEditor/engine/testEngine';
import { EditorDocument } from '../src/textEditor/model/editorDocument';
import { populate } from '../src/textEditor/model/populate';
import { embeddedFontPdf } from '../src/textEditor/testing/embeddedFontPdf';
import { LIBERATION_SANS, NOTO_SANS, readLocalFile } from '../src/textEditor/testing/nodeFiles';
import { readBack } from '../src/textEditor/writer/engineObjects';
import { UnicodeFallbackFont } from '../src/textEditor/writer/fallbackFonts';
import { ENCODE_CHARCODES_PATH, type CharcodeRequester } from '../src/textEditor/writer/serverRequest';
import { TextWriter } from '../src/textEditor/writer/textWriter';
import { standinBinary, startStandin, type StandinServer } from './support/standinServer';

vi.setConfig({ testTimeout: 120_000, hookTimeout: 120_000 });

const binary = standinBinary();
let standin: StandinServer | null = null;
let engine: PdfiumEngine;
beforeAll(async () => {
  engine = await loadTestEngine();
  if (binary) standin = await startStandin(binary, 'http://127.0.0.1');
});
afterAll(async () => {
  await standin?.close();
});

/** The server road of the editor, posting to the stand-in; null on any failure, as the editor's own. */
const toStandin: CharcodeRequester = async (request) => {
  const response = await fetch(`http://127.0.0.1:${standin!.port}${ENCODE_CHARCODES_PATH}`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify(request),
  });
  const data = (await response.json()) as { charcodes?: unknown[]; missing?: string[]; error?: string };
  if (!response.ok || data.error) return null;
  return { charcodes: data.charcodes ?? [], missing: data.missing ?? [] };
};

async function until(condition: () => boolean): Promise<void> {
  await vi.waitUntil(condition, { timeout: 60_000, interval: 10 });
}

describe.skipIf(!binary)('char codes from the stand-in', () => {
  it('a cold-cache character is drawn by fallback, then in the file font with the code the stand-in gives', async () => {
    const liberation = await readLocalFile(LIBERATION_SANS);
    const noto = await readLocalFile(NOTO_SANS);
    if (!liberation) return;
    const document = EditorDocument.open(
      engine,
      await embeddedFontPdf(engine, liberation, [{ text: 'Hello', x: 20, y: 100 }]),
    );
    const page = document.page(0);
    populate(document, page);
    const unicodeFont = new UnicodeFallbackFont(async () => noto);
    await unicodeFont.load();
    let asked = 0;
    const writer = new TextWriter(document, {
      strategy: () => 'backend',
      requester: (request) => {
        asked += 1;
        return toStandin(request);
      },
      unicodeFont,
    });
    const font = engine.FPDFTextObj_GetFont(page.runs[0]!.pdfiumObjPtr);
    const emit = (y: number) =>
      writer.emit({
        page,
        text: 'e',
        x: 20,
        y,
        fontSize: 12,
        fill: { r: 0, g: 0, b: 0, a: 255 },
        originalFont: font,
        subset: true,
      });

    const [first] = emit(80);
    expect(writer.perCharacterObjects.has(first!)).toBe(false);
    await until(() => writer.backend.lookup(font, 'e') !== undefined);
    expect(asked).toBe(1);
    expect(writer.backend.lookup(font, 'e')).toEqual(expect.any(Number));

    const [second] = emit(60);
    expect(writer.perCharacterObjects.has(second!)).toBe(true);
    expect(engine.FPDFTextObj_GetFont(second!)).toBe(font);
    expect(readBack(document, page, second!)).toBe('e');
    document.dispose();
  });
});
