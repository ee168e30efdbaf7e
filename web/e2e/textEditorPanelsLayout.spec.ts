import { readFileSync } from 'node:fs';

import fontkit from '@pdf-lib/fontkit';
import { PDFDocument, StandardFonts } from 'pdf-lib';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it, vi } from 'vitest';

import type { EditorStore } from '../src/textEditor/store/editorStore';
import { startSession, type Session } from './support/browser';
import { startFakeProcessingServer } from './support/fakeProcessingServer';
import { editorPageWith } from './support/textEditorPage';

type WithStore = { __pdfTextEditorStore: EditorStore };

const FONTS = '/usr/share/fonts/truetype/liberation2';

let session: Session;
let server: Awaited<ReturnType<typeof startFakeProcessingServer>>;
const opened: Page[] = [];
beforeAll(async () => {
  session = await startSession();
  server = await startFakeProcessingServer({});
});
afterAll(async () => {
  for (const page of opened) await page.context().close();
  await server?.close();
  await session?.close();
});

vi.setConfig({ testTimeout: 180_000 });

/** A line in Helvetica and a line in a wholly embedded Liberation Sans. */
async function twoFontsPdf(): Promise<Uint8Array> {
  const pdf = await PDFDocument.create();
  pdf.registerFontkit(fontkit);
  const liberation = await pdf.embedFont(readFileSync(`${FONTS}/LiberationSans-Regular.ttf`), {
    subset: false,
  });
  const helvetica = await pdf.embedFont(StandardFonts.Helvetica);
  const page = pdf.addPage([612, 792]);
  page.drawText('Standard words', { x: 72, y: 700, size: 14, font: helvetica });
  page.drawText('Liberation words', { x: 72, y: 600, size: 14, font: liberation });
  return pdf.save();
}

async function editor(viewport?: { width: number; height: number }, initScript?: string) {
  const page = await editorPageWith(
    session,
    { '/docs/fonts.pdf': await twoFontsPdf() },
    { serverPort: server.port, viewport, initScript },
  );
  opened.push(page);
  await page.waitForFunction(
    () =>
      ((window as unknown as Partial<WithStore>).__pdfTextEditorStore?.getState().pages[0]?.runs.length ??
        0) === 2,
  );
  return page;
}

const select = (page: Page, text: string) =>
  page.evaluate((wanted) => {
    const store = (window as unknown as WithStore).__pdfTextEditorStore;
    const run = store.getState().pages[0]!.runs.find((each) => each.text === wanted)!;
    store.selection.selectOne(run.id);
  }, text);

const fontOf = (page: Page, text: string) =>
  page.evaluate(
    (wanted) =>
      (window as unknown as WithStore).__pdfTextEditorStore
        .getState()
        .pages[0]!.runs.find((run) => run.text === wanted)?.fontId,
    text,
  );

/** The browser's local fonts: Liberation Sans, upright and italic, read from the system. */
function localFontsStub(): string {
  const face = (style: string, file: string) =>
    `{ family: 'Liberation Sans', fullName: 'Liberation Sans ${style}', style: '${style}',
       postscriptName: 'LiberationSans-${style}',
       blob: async () => new Blob([Uint8Array.from(atob('${readFileSync(`${FONTS}/${file}`).toString('base64')}'), (c) => c.charCodeAt(0))]) }`;
  return `window.queryLocalFonts = async () => [${face('Regular', 'LiberationSans-Regular.ttf')}, ${face('Italic', 'LiberationSans-Italic.ttf')}];`;
}

describe('text editor inspector and layouts in Chromium', () => {
  it('lists the fonts with their status and coverage, and counts the document', async () => {
    const page = await editor();
    await page.getByRole('tab', { name: 'Document' }).click();
    await page
      .getByTestId('text-editor-document-counts')
      .filter({ hasText: 'Pages: 1Text boxes: 2Images: 0' })
      .waitFor();
    const entries = page.getByTestId('text-editor-font-entry');
    const listed = async () => (await entries.allTextContents()).join(' | ');
    await expect.poll(listed).toMatch(/Helvetica ?Standard ?Pages 1/);
    expect(await listed()).toMatch(/Liberation[^|]*Pages 1 ?All letters & numbers present/);
    expect(await page.getByTestId('text-editor-fonts-summary').textContent()).toBe('All glyphs');
  });

  it('offers italic for a document font only once the device fonts are listed, then draws in the device italic', async () => {
    const page = await editor(undefined, localFontsStub());
    await select(page, 'Liberation words');
    const italic = page.getByTestId('text-editor-italic');
    await expect.poll(() => italic.isDisabled()).toBe(true);
    await page.getByText('This font has no italic version.', { exact: false }).waitFor();
    await page.getByRole('button', { name: 'Use device fonts' }).click();
    await expect.poll(() => italic.isDisabled()).toBe(false);
    await italic.click();
    await expect.poll(() => fontOf(page, 'Liberation words')).toBe('device:Liberation Sans Italic');
    // The Helvetica run turns italic in its own standard face, and undo brings it back upright.
    await select(page, 'Standard words');
    await page.getByTestId('text-editor-italic').click();
    await expect.poll(() => fontOf(page, 'Standard words')).toBe('base14:Helvetica-Oblique');
    await page.evaluate(() => (document.activeElement as HTMLElement | null)?.blur());
    await page.keyboard.press('Control+z');
    await expect.poll(() => fontOf(page, 'Standard words')).toMatch(/^pdf:\d+:Helvetica$/);
  });

  it('moves zoom and help into the More menu on a narrow toolbar', async () => {
    const page = await editor({ width: 1100, height: 900 });
    const toolbar = page.getByTestId('text-editor-toolbar');
    await expect.poll(() => toolbar.getAttribute('data-overflow')).toBe('true');
    await page.getByRole('button', { name: 'More' }).click();
    await page.getByRole('menuitem', { name: 'Keyboard shortcuts (?)' }).click();
    await page.getByTestId('text-editor-help').waitFor();
  });

  it('shows the compact bars and sheets on a phone', async () => {
    const page = await editor({ width: 420, height: 820 });
    await page.getByTestId('text-editor-compact-top').waitFor();
    expect(await page.getByTestId('text-editor-toolbar').count()).toBe(0);
    const bar = page.getByTestId('text-editor-action-bar');

    await bar.getByRole('button', { name: 'Text', exact: true }).click();
    await bar.getByText('Tap the page where the text should go').waitFor();
    await bar.getByRole('button', { name: 'Cancel' }).click();
    await bar.getByRole('button', { name: 'Document', exact: true }).click();
    await page
      .locator('.mantine-Drawer-content')
      .getByTestId('text-editor-document-counts')
      .filter({ hasText: 'Pages: 1' })
      .waitFor();
    await page.keyboard.press('Escape');
    await expect.poll(() => page.locator('.mantine-Drawer-content').count()).toBe(0);

    await select(page, 'Standard words');
    for (const name of ['Style', 'Details', 'Arrange', 'Lock', 'Delete', 'Done'])
      await bar.getByRole('button', { name, exact: true }).waitFor();
    await bar.getByRole('button', { name: 'Style', exact: true }).click();
    await page.locator('.mantine-Drawer-content').getByTestId('text-editor-font-family').waitFor();
    await page.keyboard.press('Escape');
    await bar.getByRole('button', { name: 'Done', exact: true }).click();
    await bar.getByRole('button', { name: 'Find', exact: true }).waitFor();
    expect(
      await page.evaluate(() => (window as unknown as WithStore).__pdfTextEditorStore.selection.get().runIds),
    ).toEqual([]);
  });
});
