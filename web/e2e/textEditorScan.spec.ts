import { readFileSync } from 'node:fs';
import { join } from 'node:path';

import { PDFDocument, StandardFonts } from 'pdf-lib';
import type { Page, Route } from 'playwright-core';
import { describe, expect, it } from 'vitest';

import { storedFileRecords } from './support/storedFiles';
import { editorToolRig } from './textEditorRig';

const FIXTURES = join(__dirname, '..', '..', 'testing', 'fixtures', 'text-editor');
const scan = readFileSync(join(FIXTURES, 'scan.pdf'));
const recognised = readFileSync(join(FIXTURES, 'scan-ocr.pdf'));
const OCR = '/api/v1/misc/ocr-pdf';
const LANGUAGES = { ocrLanguages: ['osd', 'deu', 'eng'] };
const recognisedReply = { kind: 'bytes', base64: recognised.toString('base64'), type: 'application/pdf' };

const rig = editorToolRig();

async function editorOn(files: Record<string, Uint8Array>, fixture: object): Promise<Page> {
  const page = await rig().open(
    '/pdf-text-editor',
    'text-editor-workbench',
    Object.fromEntries(
      Object.entries(files).map(([path, bytes]) => [path, Buffer.from(bytes).toString('base64')]),
    ),
    fixture,
  );
  page.setDefaultTimeout(90_000);
  return page;
}

const runTexts = (page: Page) =>
  page.evaluate(() => {
    const store = (
      globalThis as {
        __pdfTextEditorStore?: { getState(): { dirty: boolean; pages: { runs: { text: string }[] }[] } };
      }
    ).__pdfTextEditorStore;
    return store?.getState().pages.flatMap((p) => p.runs.map((r) => r.text)) ?? [];
  });

const versions = async (page: Page) =>
  (await storedFileRecords(page))
    .sort((p, q) => p.versionNumber - q.versionNumber)
    .map(({ name, versionNumber, isLeaf, tools }) => ({ name, versionNumber, isLeaf, tools }));

const SETTLED = { timeout: 30_000 };

/** A scanned page with no text, then a page of plain text to edit. */
async function scanThenText(): Promise<Uint8Array> {
  const source = await PDFDocument.load(scan);
  const document = await PDFDocument.create();
  const [scanned] = await document.copyPages(source, [0]);
  document.addPage(scanned!);
  const font = await document.embedFont(StandardFonts.Helvetica);
  document.addPage([420, 200]).drawText('Hello world', { x: 36, y: 120, size: 18, font });
  return document.save();
}

describe('OCR from the text editor', () => {
  it('turns the scan into an "ocr" version that reopens with its words editable', async () => {
    const page = await editorOn(
      { '/home/u/scan.pdf': scan },
      { ...LANGUAGES, replies: { [OCR]: [recognisedReply] } },
    );
    const notice = page.getByTestId('text-editor-scanned-notice');
    await notice.getByText('2 pages are scanned images with no text to edit.', { exact: false }).waitFor();
    const from = rig().journal().length;
    await notice.getByRole('button', { name: 'Run OCR' }).click();
    await expect
      .poll(
        async () => (await runTexts(page)).some((text) => text.startsWith('The quick brown fox jumps over')),
        SETTLED,
      )
      .toBe(true);
    await notice.waitFor({ state: 'detached' });
    await expect
      .poll(() => versions(page), SETTLED)
      .toEqual([
        { name: 'scan.pdf', versionNumber: 1, isLeaf: false, tools: [] },
        { name: 'scan.pdf', versionNumber: 2, isLeaf: true, tools: ['ocr'] },
      ]);
    // The recognised words take typing: the new word is drawn onto the scan.
    const run = page.locator('.vq-text-run', { hasText: 'The quick brown fox' });
    await run.click();
    await page.keyboard.press('Control+End');
    await page.keyboard.type(' today');
    await expect
      .poll(async () => (await runTexts(page)).some((text) => text.endsWith('searchable today')), SETTLED)
      .toBe(true);
    const [post] = rig().posts(OCR, from);
    const fields = Object.fromEntries(
      (post?.parts ?? []).map((part) => [part.name, part.value ?? part.fileName]),
    );
    expect(fields).toMatchObject({ languages: 'eng', ocrType: 'skip-text', fileInput: 'scan.pdf' });
    await page.context().close();
  });

  it.each<{ name: string; fixture: object; text: string; down?: boolean }>([
    {
      name: 'a reply of two PDFs',
      fixture: { ...LANGUAGES, replies: { [OCR]: [{ kind: 'zip', copies: 2 }] } },
      text: 'OCR did not return a PDF. Please try again.',
    },
    {
      name: 'a server without languages',
      fixture: { ocrLanguages: ['osd'] },
      text: 'No OCR languages are installed on the server.',
    },
    {
      name: 'a server that has gone down',
      fixture: LANGUAGES,
      text: 'Embedded backend is offline. Please try again shortly.',
      down: true,
    },
    {
      name: 'a server error',
      fixture: {
        ...LANGUAGES,
        replies: { [OCR]: [{ kind: 'status', status: 500, json: { message: 'Tesseract crashed' } }] },
      },
      text: 'Tesseract crashed',
    },
  ])('shows its text for $name and leaves document and workspace alone', async ({ fixture, text, down }) => {
    const page = await editorOn({ '/home/u/scan.pdf': scan }, fixture);
    const notice = page.getByTestId('text-editor-scanned-notice');
    await notice.getByRole('button', { name: 'Run OCR' }).waitFor();
    await expect.poll(() => versions(page), SETTLED).toHaveLength(1);
    if (down) await page.route('**/api/v1/ui-data/ocr-pdf', (route) => route.abort('connectionrefused'));
    await notice.getByRole('button', { name: 'Run OCR' }).click();
    await page.getByText(text, { exact: false }).first().waitFor();
    await page.getByTestId('text-editor-ocr-running').waitFor({ state: 'detached' });
    expect(await versions(page)).toEqual([{ name: 'scan.pdf', versionNumber: 1, isLeaf: true, tools: [] }]);
    expect(await runTexts(page)).toEqual([]);
    await page.context().close();
  });

  it('applies nothing when the document was edited while OCR ran', async () => {
    const page = await editorOn(
      { '/home/u/mixed.pdf': await scanThenText() },
      {
        ...LANGUAGES,
        replies: { [OCR]: [recognisedReply] },
      },
    );
    let release: () => void = () => undefined;
    const held = new Promise<void>((resolve) => (release = resolve));
    await page.route(`**${OCR}`, async (route: Route) => {
      await held;
      await route.continue();
    });
    const notice = page.getByTestId('text-editor-scanned-notice');
    await notice.getByText('This page is a scanned image with no text to edit.', { exact: false }).waitFor();
    await notice.getByRole('button', { name: 'Run OCR' }).click();
    // The browser speaks British English, whose texts spell it "Recognising".
    await page
      .getByTestId('text-editor-ocr-running')
      .getByText(/Recogni[sz]ing text\.\.\./)
      .waitFor();

    const run = page.locator('.vq-text-run', { hasText: 'Hello world' });
    await run.click();
    await page.keyboard.press('End');
    await page.keyboard.type('!');
    await expect.poll(() => runTexts(page), SETTLED).toContain('Hello world!');
    release();

    await page
      .getByText('The document changed while OCR was running. Run OCR again to include your latest changes.')
      .waitFor();
    expect(await runTexts(page)).toContain('Hello world!');
    expect(await versions(page)).toEqual([{ name: 'mixed.pdf', versionNumber: 1, isLeaf: true, tools: [] }]);
    await page.context().close();
  });
});
