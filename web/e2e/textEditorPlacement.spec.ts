import { PDFDocument, StandardFonts } from 'pdf-lib';
import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';

import type { EditorStore } from '../src/textEditor/store/editorStore';
import { drawGreyPicture } from './support/greyPicture';
import { editorPageWith } from './support/textEditorPage';
import { editorToolRig } from './textEditorRig';

type WithStore = { __pdfTextEditorStore: EditorStore };

const rig = editorToolRig();

/** A Letter page with a line of text and a grey 40 × 20 picture drawn 160 × 80 pt. */
async function lineAndPicturePdf(): Promise<Uint8Array> {
  const doc = await PDFDocument.create();
  const page = doc.addPage([612, 792]);
  page.drawText('Placed words here', {
    x: 72,
    y: 700,
    size: 14,
    font: await doc.embedFont(StandardFonts.Helvetica),
  });
  drawGreyPicture(doc, page, { x: 100, y: 400, width: 160, height: 80 });
  return doc.save({ useObjectStreams: false });
}

async function editor(viewport?: { width: number; height: number }) {
  const page = await editorPageWith(
    rig().session,
    { '/docs/placed.pdf': await lineAndPicturePdf() },
    { serverPort: rig().standin.port, viewport },
  );
  await page.locator('.vq-editor-page[data-rendered="true"]').first().waitFor();
  return page;
}

/** The first page's run and image boxes, rounded to 0.1 pt, and the history's length. */
const placed = (page: Page) =>
  page.evaluate(() => {
    const store = (window as unknown as WithStore).__pdfTextEditorStore;
    const round = (box: { x: number; y: number; width: number; height: number }) => ({
      x: Math.round(box.x * 10) / 10,
      y: Math.round(box.y * 10) / 10,
      width: Math.round(box.width * 10) / 10,
      height: Math.round(box.height * 10) / 10,
    });
    const first = store.getState().pages[0]!;
    const run = first.runs[0]!;
    return {
      run: { ...round(run.bounds), text: run.text, wrap: run.wrapWidthPt ?? null },
      image: round(first.images[0]!.bounds),
      steps: store.historyLabels().length,
    };
  });

/** Types a value into a field of the Selected tab's "Position & size" and commits it with Enter. */
async function setField(page: Page, field: string, value: string) {
  const input = page.getByTestId('text-editor-position').locator(`input[data-field="${field}"]`);
  await input.fill(value);
  await input.press('Enter');
}

const renderScale = (page: Page) =>
  page.evaluate(() => (window as unknown as WithStore).__pdfTextEditorStore.getState().renderScale);

const stageWidth = (page: Page) =>
  page.getByTestId('text-editor-stage').evaluate((stage) => stage.clientWidth);

describe('text editor position and size fields', () => {
  it('moves and wraps a run and resizes a picture from the fields, each one undo step', async () => {
    const page = await editor();
    await page
      .locator('.vq-text-run')
      .first()
      .click({ position: { x: 12, y: 10 } });
    const fields = page.getByTestId('text-editor-position');
    await fields.getByText('Text re-wraps to fit the width.').waitFor();
    const before = await placed(page);
    expect(await fields.locator('input[data-field="x"]').inputValue()).toBe(String(before.run.x));
    expect(await fields.locator('input[data-field="height"]').count()).toBe(0);

    await setField(page, 'x', '150');
    await expect.poll(async () => (await placed(page)).run.x).toBe(150);
    expect((await placed(page)).run.y).toBe(before.run.y);
    await setField(page, 'y', String(before.run.y - 100));
    await expect.poll(async () => (await placed(page)).run.y).toBe(before.run.y - 100);
    // The width is the run's wrap width from now on (a line drawn as one piece has nowhere to break).
    await setField(page, 'width', '70');
    await expect.poll(async () => (await placed(page)).run.wrap).toBe(70);
    expect((await placed(page)).steps).toBe(3);
    // What the field already shows is no change.
    await setField(page, 'x', await fields.locator('input[data-field="x"]').inputValue());
    expect((await placed(page)).steps).toBe(3);

    await page.getByTestId('text-editor-image').click();
    await fields.locator('input[data-field="height"]').waitFor();
    await setField(page, 'height', '40');
    await expect.poll(async () => (await placed(page)).image).toEqual({ ...before.image, height: 40 });

    await page.evaluate(() => (document.activeElement as HTMLElement | null)?.blur());
    for (let i = 0; i < 4; i++) await page.keyboard.press('Control+z');
    await expect.poll(() => placed(page)).toEqual(before);
    await page.context().close();
  });
});

describe('text editor fit zoom', () => {
  it('fits the first page to the stage width from the toolbar, with 64 px to spare', async () => {
    const page = await editor({ width: 1900, height: 900 });
    await page.getByRole('button', { name: 'Fit page width' }).click();
    const width = await stageWidth(page);
    await expect.poll(() => renderScale(page)).toBe(Math.round(((width - 64) / 612) * 100) / 100);
    const view = (await page.locator('.vq-editor-page[data-page-index="0"]').boundingBox())!;
    expect(view.width).toBeLessThanOrEqual(width - 63);
    await page.context().close();
  });

  it('fits the page to a phone’s stage by itself, with 16 px to spare', async () => {
    const page = await editor({ width: 420, height: 820 });
    const width = await stageWidth(page);
    await expect.poll(() => renderScale(page)).toBe(Math.round(((width - 16) / 612) * 100) / 100);
    expect(await page.getByTestId('text-editor-stage').evaluate((s) => s.scrollWidth <= s.clientWidth)).toBe(
      true,
    );
    await page.context().close();
  });
});
