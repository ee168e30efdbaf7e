// @vitest-environment node
import { describe, expect, it, vi } from 'vitest';

import { chooseOcrLanguage, ocrTexts, runEditorOcr, type OcrRoad } from './editorOcr';

const PDF = new TextEncoder().encode('%PDF-1.7 recognised');
const pdfFile = (name: string) => new File([PDF], name, { type: 'application/pdf' });

interface Scene {
  down?: boolean;
  codes?: string[];
  reply?: () => Promise<Blob>;
  unpacked?: File[];
  /** Runs while the server works, as a user editing or switching files would. */
  meanwhile?: (state: { document: object; edits: number }) => void;
}

function road(scene: Scene) {
  const state = { document: {} as object, edits: 0 };
  const applied: Array<{ bytes: Uint8Array; name: string }> = [];
  const sent: string[] = [];
  const value: OcrRoad = {
    serverReady: () => (scene.down ? Promise.reject(new Error('down')) : Promise.resolve()),
    installedLanguages: async () => scene.codes ?? ['eng', 'osd'],
    languageForInterface: () => null,
    exportDocument: () => ({ bytes: new Uint8Array([1, 2, 3]), filename: 'scan.pdf' }),
    recognise: async (file, language) => {
      sent.push(`${file.name}:${language}`);
      const body = await (scene.reply ?? (async () => new Blob([PDF])))();
      scene.meanwhile?.(state);
      return body;
    },
    unpack: async (reply, name) => scene.unpacked ?? [new File([reply], name)],
    applyAndReopen: vi.fn(async (bytes: Uint8Array, name: string) => {
      applied.push({ bytes, name });
      return true;
    }),
    documentMark: () => ({ document: state.document, edits: state.edits }),
  };
  return { road: value, applied, sent };
}

const run = (value: OcrRoad) => runEditorOcr(value, new AbortController().signal);

describe('OCR from the editor', () => {
  it('sends the exported document in the chosen language and applies the one PDF it gets back', async () => {
    const scene = road({ codes: ['osd', 'deu', 'eng'] });
    expect(await run(scene.road)).toEqual({ kind: 'applied' });
    expect(scene.sent).toEqual(['scan.pdf:eng']);
    expect(scene.applied).toHaveLength(1);
    expect(new TextDecoder().decode(scene.applied[0]!.bytes)).toBe('%PDF-1.7 recognised');
    expect(scene.applied[0]!.name).toBe('scan.pdf');
  });

  it('takes the one PDF out of an archive that also holds its text', async () => {
    const scene = road({ unpacked: [pdfFile('scan.pdf'), new File(['words'], 'scan.txt')] });
    expect(await run(scene.road)).toEqual({ kind: 'applied' });
    expect(scene.applied[0]!.name).toBe('scan.pdf');
  });

  it.each<{ name: string; scene: Scene; message: () => string }>([
    { name: 'the server is down', scene: { down: true }, message: ocrTexts.offline },
    {
      name: 'only orientation detection is installed',
      scene: { codes: ['osd'] },
      message: ocrTexts.noLanguages,
    },
    { name: 'no language is installed', scene: { codes: [] }, message: ocrTexts.noLanguages },
    {
      name: 'the reply holds two PDFs',
      scene: { unpacked: [pdfFile('a.pdf'), pdfFile('b.pdf')] },
      message: ocrTexts.notOnePdf,
    },
    {
      name: 'the reply is not a PDF',
      scene: { reply: async () => new Blob(['<html>oops</html>']) },
      message: ocrTexts.notOnePdf,
    },
    {
      name: 'the PDF is empty',
      scene: { unpacked: [new File([], 'scan.pdf')] },
      message: ocrTexts.notOnePdf,
    },
    {
      name: 'the server fails',
      scene: { reply: () => Promise.reject(new Error('OCR service error: Internal Server Error')) },
      message: () => 'OCR service error: Internal Server Error',
    },
    {
      name: 'an edit was made while OCR ran',
      scene: { meanwhile: (state) => (state.edits += 1) },
      message: ocrTexts.changed,
    },
  ])('shows its text and applies nothing when $name', async ({ scene, message }) => {
    const prepared = road(scene);
    expect(await run(prepared.road)).toEqual({ kind: 'failed', message: message() });
    expect(prepared.applied).toEqual([]);
  });

  it('drops the result when another document was opened meanwhile', async () => {
    const scene = road({ meanwhile: (state) => (state.document = {}) });
    expect(await run(scene.road)).toEqual({ kind: 'dropped' });
    expect(scene.applied).toEqual([]);
  });

  it.each([
    { codes: ['eng', 'deu'], forInterface: 'deu', chosen: 'deu' },
    { codes: ['fra', 'eng'], forInterface: null, chosen: 'eng' },
    { codes: ['osd', 'spa', 'fra'], forInterface: null, chosen: 'spa' },
    { codes: ['osd'], forInterface: null, chosen: null },
  ])('reads $codes in $chosen', ({ codes, forInterface, chosen }) => {
    expect(chooseOcrLanguage({ languageForInterface: () => forInterface }, codes)).toBe(chosen);
  });
});
