// The viewer moving between two open files: the other file opens at its own top, unsaved
// annotations are asked about before it replaces them, and an annotation copied in one file
// is pasted into the other only where that page exists.
import { PDFDocument, StandardFonts } from 'pdf-lib';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';

import { startToolRig, type ToolRig } from './support/toolRig';
import { openTool } from './support/viewerEdits';

let rig: ToolRig;
beforeAll(async () => {
  rig = await startToolRig();
});
afterAll(() => rig?.close());

const POLL = { timeout: 20_000 };

async function pagesPdf(label: string, count: number): Promise<string> {
  const document = await PDFDocument.create();
  const font = await document.embedFont(StandardFonts.Helvetica);
  for (let index = 0; index < count; index += 1)
    document.addPage([612, 792]).drawText(`${label} page ${index + 1}`, { x: 72, y: 700, size: 20, font });
  return Buffer.from(await document.save()).toString('base64');
}

/** Two files open (one of eight pages, one of two), the long one shown in the viewer. */
async function openBoth(): Promise<Page> {
  const page = await rig.open('/', 'file-editor', {
    '/home/u/long.pdf': await pagesPdf('Long', 8),
    '/home/u/short.pdf': await pagesPdf('Short', 2),
  });
  await show(page, 'long.pdf');
  return page;
}

const showButton = (page: Page, name: string) =>
  page.locator('.vq-library-row', { hasText: name }).getByRole('button', { name: 'Show in viewer' });

const PAGE_COUNTS: Record<string, number> = { 'long.pdf': 8, 'short.pdf': 2 };

/**
 * Shows a file in the viewer from the file list, once its first page is drawn; `answer` is
 * given to the unsaved-changes question the switch asks when the shown file has edits.
 * The viewer takes the new name at once and keeps drawing the old file until the new one
 * is open, so the switch is done when the page count is the new file's.
 */
async function show(page: Page, name: string, answer?: string): Promise<void> {
  await showButton(page, name).click();
  if (answer)
    await page.getByRole('dialog', { name: 'Unsaved changes' }).getByRole('button', { name: answer }).click();
  await page.getByRole('region', { name }).waitFor(POLL);
  await page.locator('.vq-viewer:not([aria-busy])').waitFor(POLL);
  await expect
    .poll(() => page.getByTestId('viewer-page-count').textContent(), POLL)
    .toBe(`/ ${PAGE_COUNTS[name]}`);
  await page.locator('.vq-page[data-page-index="0"] .vq-page-canvas-host[data-rendered]').waitFor(POLL);
}

/** Chooses a drawing tool in the annotate panel; a press on a page before it took would only select. */
async function chooseTool(page: Page, name: string): Promise<void> {
  const button = page.getByTestId('annotate-tools').getByRole('button', { name });
  await button.click();
  await expect.poll(() => button.getAttribute('aria-pressed'), POLL).toBe('true');
}

const scrollTop = (page: Page) =>
  page.getByTestId('viewer-scroller').evaluate((element) => element.scrollTop);

describe('the viewer between two files', () => {
  it('another file opens at its top, not where the reader was in the first', async () => {
    const page = await openBoth();
    // Half-way down page 2, a page the other file has too.
    await page.getByTestId('viewer-scroller').evaluate((element) => {
      const second = element.querySelector<HTMLElement>('.vq-page[data-page-index="1"]')!;
      element.scrollTop = second.offsetTop + second.offsetHeight / 2;
    });
    await expect.poll(() => scrollTop(page)).toBeGreaterThan(300);
    await show(page, 'short.pdf');
    await expect.poll(() => scrollTop(page), POLL).toBe(0);
    await page.context().close();
  });

  it('another file shown over unsaved annotations asks first: Keep Working keeps them, Discard & Leave shows it', async () => {
    const page = await openBoth();
    await openTool(page, 'annotate');
    await chooseTool(page, 'Square');
    // Pressed through the locator: it waits until the page stands still under the pointer.
    await page
      .locator('.vq-page[data-page-index="0"] .vq-page-overlay')
      .click({ position: { x: 100, y: 150 } });
    await page.locator('[data-tool="square"]').waitFor(POLL);

    await showButton(page, 'short.pdf').click();
    const question = page.getByRole('dialog', { name: 'Unsaved changes' });
    await question.getByRole('button', { name: 'Keep Working' }).click();
    await question.waitFor({ state: 'detached' });
    expect(await page.getByRole('region', { name: 'long.pdf' }).count()).toBe(1);
    expect(await page.locator('[data-tool="square"]').count()).toBe(1);

    await show(page, 'short.pdf', 'Discard & Leave');
    expect(await page.locator('[data-tool="square"]').count()).toBe(0);
    await page.context().close();
  });

  it('a square copied on page 3 is not pasted into a file of two pages, where no save could write it', async () => {
    const page = await openBoth();
    await openTool(page, 'annotate');
    await page.getByTestId('annotate-tools').waitFor(POLL);
    await page.getByRole('textbox', { name: 'Page number' }).fill('3');
    await page.getByRole('textbox', { name: 'Page number' }).press('Enter');
    await chooseTool(page, 'Square');
    // The jump may still be scrolling: the locator's press waits until page 3 stands still.
    await page
      .locator('.vq-page[data-page-index="2"] .vq-page-overlay')
      .click({ position: { x: 100, y: 150 } });
    await page.getByTestId('annotation-menu').waitFor(POLL);
    await page.keyboard.press('Control+c');

    // The copy outlives the discarded square, which is only on the long file's page.
    await show(page, 'short.pdf', 'Discard & Leave');
    await page.getByTestId('viewer-scroller').hover();
    await page.keyboard.press('Control+v');
    // Nothing went onto a page the file does not have: nothing to take back, nothing to save.
    await expect
      .poll(() => page.getByTestId('annotate-tools').getByRole('button', { name: 'Undo' }).isDisabled(), POLL)
      .toBe(true);
    expect(await page.locator('[data-tool="square"]').count()).toBe(0);
    await page.context().close();
  });
});
