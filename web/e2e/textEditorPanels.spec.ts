import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it, vi } from 'vitest';

import { PDFDocument } from 'pdf-lib';

import { tinyJpeg } from '../src/textEditor/commands/objectsPdf';
import { buildPdf } from '../src/textEditor/testing/buildPdf';
import { startSession, type Session } from './support/browser';
import { startFakeProcessingServer } from './support/fakeProcessingServer';
import { drawGreyPicture } from './support/greyPicture';
import { signedPdf } from './support/signedPdf';
import { editorPageWith, runTexts } from './support/textEditorPage';

let session: Session;
let folder: string;
let server: Awaited<ReturnType<typeof startFakeProcessingServer>>;
const opened: Page[] = [];
beforeAll(async () => {
  session = await startSession();
  folder = mkdtempSync(join(tmpdir(), 'vq-text-panels-'));
  const fixtures = join(folder, 'fixtures.json');
  writeFileSync(fixtures, JSON.stringify({}));
  server = await startFakeProcessingServer({}, { fixturesFile: fixtures });
});
afterAll(async () => {
  for (const page of opened) await page.context().close();
  await server?.close();
  await session?.close();
  rmSync(folder, { recursive: true, force: true });
});

vi.setConfig({ testTimeout: 180_000 });

async function editor(files: Record<string, Uint8Array>, initScript?: string) {
  const page = await editorPageWith(session, files, { serverPort: server.port, initScript });
  opened.push(page);
  return page;
}

async function wordsPage() {
  const pdf = await buildPdf([
    {
      texts: [
        { text: 'Le café noir', x: 72, y: 700 },
        { text: 'concatenate the cat', x: 72, y: 600 },
        { text: 'dog and dog and dog', x: 72, y: 500 },
      ],
    },
  ]);
  const page = await editor({ '/docs/words.pdf': pdf });
  await page.locator('.vq-text-run', { hasText: 'concatenate the cat' }).waitFor();
  return page;
}

const undoCount = (page: Page) =>
  page.evaluate(
    () =>
      (
        globalThis as { __pdfTextEditorStore?: { historyLabels(): string[] } }
      ).__pdfTextEditorStore!.historyLabels().length,
  );

/** The texts of the selected runs. */
const selectedTexts = (page: Page) =>
  page.evaluate(() => {
    const store = (
      globalThis as {
        __pdfTextEditorStore?: {
          getState(): { pages: { runs: { id: string; text: string }[] }[] };
          selection: { get(): { runIds: readonly string[] } };
        };
      }
    ).__pdfTextEditorStore!;
    const ids = store.selection.get().runIds;
    return store
      .getState()
      .pages.flatMap((p) => p.runs)
      .filter((run) => ids.includes(run.id))
      .map((run) => run.text);
  });

describe('text editor panels in Chromium', () => {
  it('finds with accents ignored and whole words, and replaces a run’s three matches as one step', async () => {
    const page = await wordsPage();
    await page.getByRole('button', { name: 'Find in document' }).click();
    const find = page.getByRole('textbox', { name: 'Find', exact: true });
    const count = page.getByTestId('text-editor-find-count');
    await find.fill('cafe');
    await count.filter({ hasText: 'No matches' }).waitFor();
    await page.getByLabel('Ignore accents').check();
    await count.filter({ hasText: '1 of 1' }).waitFor();

    await find.fill('cat');
    await count.filter({ hasText: '1 of 2' }).waitFor();
    await page.getByLabel('Whole word').check();
    await count.filter({ hasText: '1 of 1' }).waitFor();

    await find.fill('dog');
    await count.filter({ hasText: '1 of 3' }).waitFor();
    const before = await undoCount(page);
    await page.getByRole('textbox', { name: 'Replace with' }).fill('cow');
    await page.getByRole('button', { name: 'Replace', exact: true }).click();
    await page.getByTestId('text-editor-replaced').filter({ hasText: '3 replaced' }).waitFor();
    await expect.poll(() => runTexts(page)).toContain('cow and cow and cow');
    expect(await undoCount(page)).toBe(before + 1);
    await page.keyboard.press('Escape');
    await page.keyboard.press('Control+z');
    await expect.poll(() => runTexts(page)).toContain('dog and dog and dog');
  });

  it('shows the first match as the query changes, so Enter goes on to the second; Ctrl+F returns to the field', async () => {
    const page = await wordsPage();
    await page.getByRole('button', { name: 'Find in document' }).click();
    const find = page.getByRole('textbox', { name: 'Find', exact: true });
    const count = page.getByTestId('text-editor-find-count');
    await find.fill('and');
    await count.filter({ hasText: '1 of 2' }).waitFor();
    // The first match's run is selected and marked before any key is pressed.
    await expect.poll(() => selectedTexts(page)).toEqual(['dog and dog and dog']);
    await page.locator('.vq-text-run', { hasText: 'dog and dog and dog' }).evaluate((box) => {
      if (!box.style.background.includes('255, 235, 59')) throw new Error('the match is not highlighted');
    });
    await find.press('Enter');
    await count.filter({ hasText: '2 of 2' }).waitFor();

    await page.getByRole('textbox', { name: 'Replace with' }).focus();
    await page.keyboard.press('Control+f');
    await expect
      .poll(() => page.evaluate(() => document.activeElement?.getAttribute('aria-label')))
      .toBe('Find');
  });

  it.each([
    ['Font size', '20', 'fontSize', 20],
    ['Outline width (0 = none)', '2', 'strokeWidth', 2],
  ] as const)(
    'sets "%s" from the field on Enter; leaving it untouched changes nothing',
    async (label, typed, field, value) => {
      const page = await wordsPage();
      await page.locator('.vq-text-run', { hasText: 'Le café noir' }).click();
      const input = page.getByRole('textbox', { name: label });
      await input.focus();
      await input.blur();
      expect(await undoCount(page)).toBe(0);
      await input.fill(typed);
      await input.press('Enter');
      await expect
        .poll(() =>
          page.evaluate(
            (key) =>
              (
                globalThis as {
                  __pdfTextEditorStore?: {
                    getState(): { pages: { runs: Array<{ text: string } & Record<string, unknown>> }[] };
                  };
                }
              )
                .__pdfTextEditorStore!.getState()
                .pages[0]!.runs.find((run) => run.text === 'Le café noir')?.[key],
            field,
          ),
        )
        .toBeCloseTo(value, 1);
    },
  );

  it('asks the server for the page’s codes when a box takes the focus with the server strategy', async () => {
    const pdf = await buildPdf([{ texts: [{ text: 'Warm words', x: 72, y: 700 }] }]);
    const page = await editor(
      { '/docs/warm.pdf': pdf },
      "localStorage.setItem('pdfTextEditor.charcodeStrategy', 'backend');",
    );
    const asked = () => server.requests.filter((request) => request.url.includes('encode-charcodes')).length;
    await page.locator('.vq-text-run', { hasText: 'Warm words' }).waitFor();
    expect(asked()).toBe(0);
    await page.locator('.vq-text-run', { hasText: 'Warm words' }).click();
    await expect.poll(asked, { timeout: 60_000 }).toBeGreaterThan(0);
  });

  it('opens the shortcut table with ?, but not while typing in a field', async () => {
    const page = await wordsPage();
    await page.getByRole('button', { name: 'Find in document' }).click();
    await page.getByRole('textbox', { name: 'Find', exact: true }).type('?');
    expect(await page.getByTestId('text-editor-help').count()).toBe(0);
    await page.keyboard.press('Escape');
    await page.evaluate(() => (document.activeElement as HTMLElement | null)?.blur());
    await page.keyboard.press('?');
    const help = page.getByTestId('text-editor-help');
    await help.waitFor();
    for (const text of [
      'Editing',
      'Clipboard',
      'Find & replace',
      'Navigation',
      'Document',
      'Paste as plain text',
    ])
      await help.getByText(text, { exact: true }).first().waitFor();
  });

  it('pastes with Shift as a new run trimmed of blank lines', async () => {
    const page = await wordsPage();
    await page.context().grantPermissions(['clipboard-read', 'clipboard-write'], { origin: session.baseUrl });
    await page.evaluate(() => navigator.clipboard.writeText('\n\n  Pasted words  \n\n'));
    await page.evaluate(() => (document.activeElement as HTMLElement | null)?.blur());
    await page.keyboard.press('Control+Shift+V');
    await expect.poll(() => runTexts(page)).toContain('Pasted words');
  });

  it('copies the selected runs one per line, and cut takes them off the page', async () => {
    const page = await wordsPage();
    await page.context().grantPermissions(['clipboard-read', 'clipboard-write'], { origin: session.baseUrl });
    await page.evaluate(() => (document.activeElement as HTMLElement | null)?.blur());
    await page.keyboard.press('Control+A');
    await page.keyboard.press('Control+C');
    await expect
      .poll(() => page.evaluate(() => navigator.clipboard.readText()))
      .toBe('Le café noir\nconcatenate the cat\ndog and dog and dog');
    await page.evaluate(() => navigator.clipboard.writeText('nothing yet'));
    await page.keyboard.press('Control+X');
    await expect.poll(() => runTexts(page)).toEqual([]);
    expect(await page.evaluate(() => navigator.clipboard.readText())).toBe(
      'Le café noir\nconcatenate the cat\ndog and dog and dog',
    );
  });

  it.each([
    ['upright JPEG keeps its bytes', 1, true],
    ['JPEG turned by EXIF goes in as decoded pixels', 6, false],
  ])('inserts a picked image: %s', async (_, orientation, keepsBytes) => {
    const page = await wordsPage();
    const jpeg = tinyJpeg(2, orientation);
    const chooser = page.waitForEvent('filechooser');
    await page.getByRole('button', { name: 'Image', exact: true }).click();
    await (
      await chooser
    ).setFiles({ name: 'picture.jpg', mimeType: 'image/jpeg', buffer: Buffer.from(jpeg) });
    const inserted = await page.waitForFunction(() => {
      const store = (
        globalThis as {
          __pdfTextEditorStore?: {
            document: {
              engine: { FPDFImageObj_GetImageDataRaw(o: number, b: number, l: number): number };
              page(i: number): {
                images: { id: string; pdfiumObjPtr: number; bounds: { width: number; height: number } }[];
              };
            } | null;
          };
        }
      ).__pdfTextEditorStore;
      const image = store?.document?.page(0).images.find((each) => each.id.includes('-new-img-'));
      if (!image) return null;
      return {
        raw: store!.document!.engine.FPDFImageObj_GetImageDataRaw(image.pdfiumObjPtr, 0, 0),
        tall: image.bounds.height > image.bounds.width,
      };
    });
    const { raw, tall } = (await inserted.jsonValue())!;
    expect(raw === jpeg.length).toBe(keepsBytes);
    // 16 × 8 pixels, turned a quarter by orientation 6, stand 8 × 16.
    expect(tall).toBe(orientation === 6);
  });

  it('says an image it cannot decode was not inserted, and leaves the page as it was', async () => {
    const page = await wordsPage();
    const chooser = page.waitForEvent('filechooser');
    await page.getByRole('button', { name: 'Image', exact: true }).click();
    await (
      await chooser
    ).setFiles({ name: 'broken.png', mimeType: 'image/png', buffer: Buffer.from('not a picture at all') });
    await page.getByText('Could not decode the selected image.').waitFor();
    const state = await page.evaluate(() => {
      const store = (
        globalThis as {
          __pdfTextEditorStore?: { getState(): { dirty: boolean; pages: { images: unknown[] }[] } };
        }
      ).__pdfTextEditorStore!;
      return { dirty: store.getState().dirty, images: store.getState().pages[0]?.images.length };
    });
    expect(state).toEqual({ dirty: false, images: 0 });
  });

  it.each([
    [1, 'This document carries a digital signature'],
    [2, 'This document carries 2 digital signatures'],
  ])('the save-risk dialog names %i signature(s)', async (count, text) => {
    const page = await editor({ '/docs/signed.pdf': signedPdf(count) });
    await page.locator('.vq-text-run', { hasText: 'Signed text' }).waitFor();
    await page.getByRole('button', { name: 'Save PDF' }).click();
    const risks = page.getByTestId('text-editor-risks');
    await risks.waitFor();
    expect(await risks.textContent()).toContain(text);
  });

  it('hands a picture to another app as a PNG and takes it back each time that file is saved', async () => {
    const doc = await PDFDocument.create();
    drawGreyPicture(doc, doc.addPage([612, 792]), { x: 100, y: 500, width: 160, height: 80 });
    // The browser's save-file picker, writing to memory; "saving in the other app" swaps the file.
    const page = await editor(
      { '/docs/picture.pdf': await doc.save({ useObjectStreams: false }) },
      `window.__saved = [];
       window.showSaveFilePicker = async (options) => {
         const entry = { options, file: null };
         window.__saved.push(entry);
         return {
           async createWritable() {
             const parts = [];
             return {
               async write(data) { parts.push(data); },
               async close() { entry.file = new File(parts, options.suggestedName, { type: 'image/png', lastModified: Date.now() }); },
             };
           },
           async getFile() { return entry.file; },
         };
       };`,
    );
    await page.getByTestId('text-editor-image').click();
    await page.getByRole('button', { name: 'Edit in another app' }).click();
    // Polled from here: a page-side wait would take the async check's promise as its answer.
    const written = () =>
      page.evaluate(async () => {
        const entry = (
          globalThis as unknown as {
            __saved: Array<{
              options: {
                suggestedName: string;
                types: Array<{ description: string; accept: Record<string, string[]> }>;
              };
              file: File | null;
            }>;
          }
        ).__saved[0];
        if (!entry?.file) return null;
        const picture = await createImageBitmap(entry.file);
        const pixel = new OffscreenCanvas(1, 1).getContext('2d')!;
        pixel.drawImage(picture, 0, 0);
        return {
          name: entry.options.suggestedName,
          type: entry.options.types[0],
          size: [picture.width, picture.height],
          grey: [...pixel.getImageData(0, 0, 1, 1).data],
        };
      });
    await expect.poll(written, { timeout: 30_000 }).toEqual({
      name: 'pdf-image.png',
      type: { description: 'PNG image', accept: { 'image/png': ['.png'] } },
      size: [40, 20],
      grey: [90, 90, 90, 255],
    });
    const imageState = () =>
      page.evaluate(() => {
        const store = (
          globalThis as {
            __pdfTextEditorStore?: {
              document: { page(i: number): { images: { pdfiumObjPtr: number }[] } } | null;
              historyLabels(): string[];
            };
          }
        ).__pdfTextEditorStore!;
        return {
          object: store.document!.page(0).images[0]!.pdfiumObjPtr,
          steps: store.historyLabels().length,
        };
      });
    const before = await imageState();
    expect(before.steps).toBe(0);

    // The other app saves a red 4 × 2 picture over the file: the page's image follows, as one step.
    await page.evaluate(async () => {
      const canvas = new OffscreenCanvas(4, 2);
      const context = canvas.getContext('2d')!;
      context.fillStyle = 'rgb(255, 0, 0)';
      context.fillRect(0, 0, 4, 2);
      const blob = await canvas.convertToBlob({ type: 'image/png' });
      const entry = (globalThis as unknown as { __saved: Array<{ file: File | null }> }).__saved[0]!;
      entry.file = new File([blob], 'pdf-image.png', {
        type: 'image/png',
        lastModified: entry.file!.lastModified + 1000,
      });
    });
    await expect.poll(imageState, { timeout: 30_000 }).toMatchObject({ steps: 1 });
    expect((await imageState()).object).not.toBe(before.object);
  });

  it.each([
    [
      'without local-font access',
      'delete window.queryLocalFonts;',
      'Device fonts are unavailable. The built-in fonts still work.',
    ],
    ['with no local fonts', 'window.queryLocalFonts = async () => [];', 'No extra device fonts were found.'],
  ])('device fonts %s say so', async (_, stub, message) => {
    const pdf = await buildPdf([{ texts: [{ text: 'Hello world', x: 72, y: 700 }] }]);
    const page = await editor({ '/docs/hello.pdf': pdf }, stub);
    const run = page.locator('.vq-text-run', { hasText: 'Hello world' });
    await run.click();
    await page.getByRole('button', { name: 'Use device fonts' }).click();
    await page.getByTestId('text-editor-device-fonts-note').filter({ hasText: message }).waitFor();
  });
});
