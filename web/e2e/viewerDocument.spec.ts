import { readFileSync } from 'node:fs';

import type { Page, Request } from 'playwright-core';
import { describe, expect, it, vi } from 'vitest';

import { openPage } from './support/browser';
import { browserAndServer } from './support/viewerRig';
import { openHandedOverPdf, pageField, storedAnnotations, zoomText } from './support/viewerPage';
import { viewerChecks } from './viewerChecks';
import { commentedPdf, squarePdf, textPdf } from './viewerFixtures';
import { storedFileRecords } from './support/storedFiles';
import { markWords, openTool, storedLeaf } from './support/viewerEdits';
import { PDFArray, PDFDocument, PDFDict, PDFHexString, PDFName, PDFString } from 'pdf-lib';

const rig = browserAndServer();

const openPdf = (
  name: string,
  bytes: Uint8Array,
  watch?: (url: string) => void,
  refused?: (request: Request) => boolean,
) => openHandedOverPdf(rig, name, bytes, watch, refused);

// Each check here opens files through the whole application ; alone
// they take up to half a minute, so the shared per-check limit is too tight beside other suites.
vi.setConfig({ testTimeout: 90_000 });
describe('view carried to a new version', () => {
  it('a save keeps the page, zoom and rotation the reader had', async () => {
    const pages = Array.from({ length: 12 }, (_, index) => ({ lines: [`Page ${index + 1} words`] }));
    const { page } = await openPdf('carry.pdf', await textPdf(pages));
    await openTool(page, 'annotate');
    await page.getByTestId('annotate-tools').waitFor({ timeout: 15_000 });
    await pageField(page).fill('7');
    await pageField(page).press('Enter');
    await expect.poll(() => pageField(page).inputValue(), { timeout: 15_000 }).toBe('7');
    await page.getByRole('button', { name: 'Zoom in' }).click();
    await page.getByRole('button', { name: 'Rotate right' }).first().click();
    await page.locator('.vq-page[data-page-rotation="1"]').first().waitFor({ timeout: 15_000 });
    await pageField(page).fill('7');
    await pageField(page).press('Enter');
    await expect.poll(() => pageField(page).inputValue(), { timeout: 15_000 }).toBe('7');
    const zoom = await zoomText(page);

    await page.locator('.vq-page[data-page-index="6"] .textLayer span').first().waitFor({ timeout: 15_000 });
    await page.evaluate(() => {
      const span = document.querySelector('.vq-page[data-page-index="6"] .textLayer span')!;
      const range = document.createRange();
      range.selectNodeContents(span);
      getSelection()!.removeAllRanges();
      getSelection()!.addRange(range);
      span.dispatchEvent(new PointerEvent('pointerup', { bubbles: true }));
    });
    // Pressed in place: the driver's own click would first scroll the menu out from under the bar.
    await page
      .getByTestId('text-selection-menu')
      .getByRole('button', { name: 'Highlight' })
      .evaluate((button: HTMLElement) => button.click());
    await page.locator('.vq-page [data-tool="highlight"]').first().waitFor();
    await page.getByTestId('viewer-scroller').hover();
    await page.keyboard.press('Control+s');
    await expect.poll(() => storedLeaf(page, 2), { timeout: 20_000 }).not.toBeNull();
    // Once the new version is shown (and announced): still page 7, the same zoom, still turned.
    await page.getByText('Document updated').waitFor({ state: 'attached', timeout: 20_000 });
    expect(await pageField(page).inputValue()).toBe('7');
    expect(await zoomText(page)).toBe(zoom);
    expect(await page.locator('.vq-page[data-page-rotation="1"]').count()).toBeGreaterThan(0);
    await page.context().close();
  });
});

describe('a copy of the edited document', () => {
  it('a form button that saves downloads the document with its unsaved highlight, and stores no version', async () => {
    const document = await PDFDocument.load(await textPdf([{ lines: ['keep these words'] }]));
    document.getForm().createButton('keep').addToPage('Save', document.getPage(0), {
      x: 72,
      y: 500,
      width: 120,
      height: 30,
    });
    const { page } = await openPdf('withButton.pdf', await document.save());
    await markWords(page, 'these', 'Highlight');
    await page.locator('.vq-page [data-tool="highlight"]').first().waitFor();

    const button = page.locator('.vq-form-layer [data-field-name="keep"]');
    const [download] = await Promise.all([page.waitForEvent('download'), button.click()]);
    expect(download.suggestedFilename()).toBe('withButton.pdf');
    const saved = await PDFDocument.load(readFileSync(await download.path()));
    const subtypes = (saved.getPage(0).node.Annots()?.asArray() ?? []).map((ref) =>
      (saved.context.lookup(ref) as PDFDict).lookup(PDFName.of('Subtype'))?.toString(),
    );
    expect(subtypes).toContain('/Highlight');
    expect((await storedFileRecords(page)).length).toBe(1);
    await page.context().close();
  });
});

describe('thumbnails', () => {
  it('draws a picture for every page the pane comes near, no larger than its place, and lets them go when it closes', async () => {
    const pages = Array.from({ length: 12 }, (_, index) => ({ lines: [`Page ${index + 1}`] }));
    const { page, outside } = await openPdf('twelve.pdf', await textPdf(pages));
    const toggle = page.getByRole('button', { name: 'Page thumbnails' }).first();
    await toggle.click();
    const pictures = page.locator('.vq-thumbnail canvas[data-drawn]');
    // Pages far below the pane's view wait until it comes near them.
    await expect.poll(() => pictures.count(), { timeout: 30_000 }).toBeGreaterThan(0);
    await page
      .locator('.vq-viewer-sidebar .mantine-ScrollArea-viewport')
      .evaluate((viewport) => viewport.scrollTo(0, viewport.scrollHeight));
    await expect.poll(() => pictures.count(), { timeout: 30_000 }).toBe(12);
    const drawn = await pictures.evaluateAll((canvases) =>
      canvases.map((canvas) => {
        const element = canvas as HTMLCanvasElement;
        const data = element.getContext('2d')!.getImageData(0, 0, element.width, element.height).data;
        let ink = 0;
        for (let offset = 0; offset < data.length; offset += 4) if (data[offset]! < 128) ink += 1;
        return { width: element.width, place: Math.ceil(element.clientWidth * window.devicePixelRatio), ink };
      }),
    );
    for (const { width, place, ink } of drawn) {
      expect(width).toBeLessThanOrEqual(place);
      expect(ink).toBeGreaterThan(0);
    }
    // A canvas let go gives its pixels back at once, not when it is collected.
    const canvases = await pictures.evaluateAll((canvases) => {
      (window as unknown as { thumbnails: Element[] }).thumbnails = canvases;
      return canvases.length;
    });
    expect(canvases).toBe(12);
    await toggle.click();
    await pictures.first().waitFor({ state: 'detached' });
    const widths = await page.evaluate(() =>
      (window as unknown as { thumbnails: HTMLCanvasElement[] }).thumbnails.map((canvas) => canvas.width),
    );
    expect(widths).toEqual(Array.from({ length: 12 }, () => 0));
    expect(outside).toEqual([]);
    await page.context().close();
  });
});

describe('print', () => {
  it('prints every page as a picture from its own frame, and removes the frame after printing', async () => {
    const { page } = await openPdf(
      'two.pdf',
      await textPdf([{ lines: ['First page'] }, { lines: ['Second page'], size: [792, 612] }]),
    );
    // The frame's print() reports what it would print, then ends printing as a dialog would.
    await page.evaluate(() => {
      new MutationObserver(() => {
        const frame = document.querySelector<HTMLIFrameElement>('iframe.vq-print-frame');
        const view = frame?.contentWindow as (Window & { stubbed?: boolean }) | null | undefined;
        if (!view || view.stubbed) return;
        view.stubbed = true;
        view.print = () => {
          (window as unknown as { printed: unknown }).printed = [...view.document.images].map((image) => [
            image.complete && image.naturalWidth > 0,
            image.parentElement?.style.width,
          ]);
          view.dispatchEvent(new Event('afterprint'));
        };
      }).observe(document.body, { childList: true });
    });
    await page.getByRole('button', { name: 'Print' }).first().click();
    await expect
      .poll(() => page.evaluate(() => (window as unknown as { printed?: unknown }).printed), {
        timeout: 20_000,
      })
      .toEqual([
        [true, '612pt'],
        [true, '792pt'],
      ]);
    await expect.poll(() => page.locator('iframe.vq-print-frame').count()).toBe(0);
    await page.context().close();
  });
});

describe('comments of the file', () => {
  it('lists the file\u2019s comments, takes a reply and an edit, locates, and saves them into version 2', async () => {
    const { page, outside } = await openPdf('commented.pdf', await commentedPdf());
    await page.getByRole('button', { name: 'Comments' }).first().click();
    const note = page.locator('[data-comment-id="c-1"]');
    await expect.poll(() => note.textContent(), { timeout: 15_000 }).toContain('Please check the total');
    expect(await note.textContent()).toContain('Alice');
    expect(
      await page
        .locator('[data-comment-id]')
        .evaluateAll((cards) => cards.map((card) => card.getAttribute('data-comment-id'))),
    ).toEqual(['h-1', 'c-1', 'f-1']);

    await note.getByRole('textbox', { name: 'Add reply...' }).fill('Checked, fine');
    await note.getByRole('button', { name: 'Save reply' }).click();
    await note.locator('.vq-comment-reply', { hasText: 'Checked, fine' }).waitFor();

    await note.getByRole('button', { name: 'More actions' }).click();
    await page.getByRole('menuitem', { name: 'Edit' }).click();
    const editor = note.getByRole('textbox', { name: 'Add comment...' });
    await editor.press('End');
    await editor.pressSequentially(' again');
    await editor.press('Enter');
    await expect
      .poll(() => note.locator('[data-comment-text]').textContent())
      .toBe('Please check the total again');
    await note.locator('.vq-comment-reply', { hasText: 'Checked, fine' }).waitFor();

    await note.getByRole('button', { name: 'Locate in document' }).click();
    await page.locator('.vq-page[data-page-index="0"] .vq-annotation-flash').waitFor();

    await page.locator('.vq-page[data-page-index="0"]').hover();
    await page.keyboard.press('Control+s');
    await expect.poll(() => storedAnnotations(page, 2), { timeout: 20_000 }).not.toBeNull();
    const saved = (await storedAnnotations(page, 2))!;
    const kept = saved.find((entry) => entry.name === 'c-1');
    expect(kept?.contents).toBe('Please check the total again');
    expect(saved.filter((entry) => entry.inReplyTo === kept?.ref).map((entry) => entry.contents)).toEqual([
      'Checked, fine',
    ]);
    expect(outside).toEqual([]);
    await page.context().close();
  });

  it('removes a comment only, and clear all keeps the FreeText typed on the page', async () => {
    const { page } = await openPdf('commented.pdf', await commentedPdf());
    await page.getByRole('button', { name: 'Comments' }).first().click();
    const highlight = page.locator('[data-comment-id="h-1"]');
    await highlight.waitFor();
    await highlight.getByRole('button', { name: 'More actions' }).click();
    await page.getByRole('menuitem', { name: 'Delete' }).click();
    await page.getByRole('button', { name: 'Remove comment only' }).click();
    await highlight.waitFor({ state: 'detached' });

    await page.getByRole('button', { name: 'Clear all comments' }).first().click();
    await page.getByRole('dialog').getByRole('button', { name: 'Clear all comments' }).click();
    await page.locator('[data-comment-id="c-1"]').waitFor({ state: 'detached' });

    await page.locator('.vq-page[data-page-index="0"]').hover();
    await page.keyboard.press('Control+s');
    await expect.poll(() => storedAnnotations(page, 2), { timeout: 20_000 }).not.toBeNull();
    const saved = (await storedAnnotations(page, 2))!;
    expect(saved.map((entry) => [entry.name, entry.subtype, entry.contents])).toEqual([
      ['h-1', '/Highlight', ''],
      ['f-1', '/FreeText', 'Typed answer'],
    ]);
    await page.context().close();
  });

  it('are read by the engine that shows the file, which has it open: the page\u2019s own engine is not needed', async () => {
    // The viewer's worker fetches the engine's module naming its own script as the
    // referrer; every other fetch of it is the page's own engine starting, and fails.
    const { page } = await openPdf(
      'commented.pdf',
      await commentedPdf(),
      undefined,
      (request) =>
        request.url().endsWith('.wasm') && !(request.headers()['referer'] ?? '').includes('/engineWorker'),
    );
    await page.getByRole('button', { name: 'Comments' }).first().click();
    await page.locator('[data-comment-id="c-1"]').waitFor();
    expect(
      await page
        .locator('[data-comment-id]')
        .evaluateAll((cards) => cards.map((card) => card.getAttribute('data-comment-id'))),
    ).toEqual(['h-1', 'c-1', 'f-1']);
    await page.context().close();
  });
});

describe('the file\u2019s own annotations on the page', () => {
  it('moves a square by dragging, recolours it from its menu, deletes and undoes, and saves it so', async () => {
    const { page, outside } = await openPdf('shapes.pdf', await squarePdf());
    const errors: string[] = [];
    page.on('console', (message) => {
      if (message.type() === 'error') errors.push(message.text());
    });
    await page.getByRole('button', { name: 'Comments' }).first().click();
    const square = page.locator('[data-existing-annotation-id="sq-1"] rect.vq-annotation');
    await square.click();
    const frame = page.locator('.vq-selection-frame [data-grip="move"]');
    const box = (await frame.boundingBox())!;
    await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
    await page.mouse.down();
    for (const step of [10, 50, 100, 150])
      await page.mouse.move(box.x + box.width / 2 + step, box.y + box.height / 2);
    await page.mouse.up();
    await expect
      .poll(() => page.locator('[data-edited-annotation-id="sq-1"]').count(), { timeout: 15_000 })
      .toBe(1);
    expect(errors).toEqual([]);

    const menu = page.getByTestId('annotation-menu');
    await menu.getByRole('button', { name: 'Stroke color' }).click();
    await page.locator('[data-swatch="#00ff00"]').click();

    // Deleting offers the square back; undo brings it back selected, with its menu.
    await menu.getByRole('button', { name: 'Delete' }).click();
    await page.getByTestId('annotation-deleted').getByRole('button', { name: 'Undo' }).click();
    await menu.waitFor();
    await page.keyboard.press('Escape');
    await menu.waitFor({ state: 'detached' });

    await page.locator('.vq-page[data-page-index="0"]').hover();
    await page.keyboard.press('Control+s');
    await expect.poll(() => storedSquare(page), { timeout: 20_000 }).not.toBeNull();
    const saved = (await storedSquare(page))!;
    expect(saved.rect[0]).toBeGreaterThan(150);
    expect([saved.rect[2]! - saved.rect[0]!, saved.rect[1], saved.rect[3]].map(Math.round)).toEqual([
      100, 500, 550,
    ]);
    expect(saved.colour).toEqual([0, 1, 0]);
    expect(outside).toEqual([]);
    await page.context().close();
  }, 90_000);
});

describe('the annotate tool', () => {
  it('makes a centred red text box, takes typed text through the menu\u2019s edit button, and saves it so', async () => {
    const { page, outside } = await openPdf('plain.pdf', await textPdf([{ lines: ['Plain page'] }]));
    await openTool(page, 'annotate');
    await page.getByRole('button', { name: 'Text box' }).click();
    const settings = page.getByTestId('annotation-settings');
    await settings.getByLabel('Text color').fill('#ff0000');
    await settings.getByLabel('Text color').press('Escape');
    // The segment's own radio sits out of view under its label.
    await settings.getByLabel('Center').evaluate((input) => (input as HTMLInputElement).click());
    const overlay = page.locator('.vq-page[data-page-index="0"] .vq-page-overlay');
    const box = (await overlay.boundingBox())!;
    await page.mouse.move(box.x + 100, box.y + 300);
    await page.mouse.down();
    await page.mouse.move(box.x + 250, box.y + 340);
    await page.mouse.move(box.x + 400, box.y + 360);
    await page.mouse.up();

    await page.getByTestId('annotation-menu').getByRole('button', { name: 'Edit text' }).click();
    const editor = page.getByRole('textbox', { name: 'Edit text' });
    await editor.fill('Hello there');
    // A press elsewhere ends the typing and keeps the text.
    await page.mouse.click(box.x + 20, box.y + 20);
    await editor.waitFor({ state: 'detached' });
    await page.locator('.vq-page[data-page-index="0"] text', { hasText: 'Hello there' }).waitFor();

    await page.locator('.vq-page[data-page-index="0"]').hover();
    await page.keyboard.press('Control+s');
    await expect.poll(() => storedAnnotations(page, 2), { timeout: 20_000 }).not.toBeNull();
    const leaf = (await storedFileRecords(page)).find(
      (record) => record.isLeaf && record.versionNumber === 2,
    )!;
    const document = await PDFDocument.load(leaf.bytes);
    const dict = document.context.lookup(document.getPage(0).node.Annots()!.get(0)) as PDFDict;
    const text = (key: string) => {
      const value = dict.lookup(PDFName.of(key));
      return value instanceof PDFString || value instanceof PDFHexString ? value.decodeText() : null;
    };
    expect([
      dict.lookup(PDFName.of('Subtype'))?.toString(),
      text('Contents'),
      text('DA'),
      dict.lookup(PDFName.of('Q'))?.toString(),
    ]).toEqual(['/FreeText', 'Hello there', '/Helv 14 Tf 1.000 0.000 0.000 rg', '1']);
    expect(outside).toEqual([]);
    await page.context().close();
  }, 90_000);
});

describe('a page the file turns a quarter', () => {
  it('draws a moved annotation of the file upright on the turned page, not stretched into its box', async () => {
    const { page } = await openPdf('turned.pdf', await squarePdf(90));
    await page.getByRole('button', { name: 'Comments' }).first().click();
    const square = page.locator('[data-existing-annotation-id="sq-1"] rect.vq-annotation');
    // 100 by 50 units on the page, so 50 wide and 100 tall once turned.
    const shown = (await square.boundingBox())!;
    expect(shown.height / shown.width).toBeCloseTo(2, 1);
    await square.click();
    const frame = page.locator('.vq-selection-frame [data-grip="move"]');
    const box = (await frame.boundingBox())!;
    await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
    await page.mouse.down();
    for (const step of [10, 40, 60])
      await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2 + step);
    await page.mouse.up();
    const picture = page.locator('[data-edited-annotation-id="sq-1"]');
    await picture.waitFor({ timeout: 15_000 });
    const drawn = await picture.evaluate(async (element) => {
      const image = new Image();
      image.src = element.getAttribute('href')!;
      await image.decode();
      const bounds = element.getBoundingClientRect();
      return {
        natural: image.naturalWidth / image.naturalHeight,
        placed: Number(element.getAttribute('width')) / Number(element.getAttribute('height')),
        onScreen: bounds.height / bounds.width,
      };
    });
    // The picture keeps its own proportions and is turned to stand as the square does.
    expect(drawn.natural).toBeCloseTo(2, 1);
    expect(drawn.placed).toBeCloseTo(drawn.natural, 1);
    expect(drawn.onScreen).toBeCloseTo(2, 1);
    await page.context().close();
  });
});

/** The square of version 2 as pdf-lib reads it: its bounds and stroke colour. */
async function storedSquare(page: Page) {
  const leaf = (await storedFileRecords(page)).find((record) => record.isLeaf && record.versionNumber === 2);
  if (!leaf) return null;
  const document = await PDFDocument.load(leaf.bytes);
  const numbers = (dict: PDFDict, key: string) =>
    (dict.lookup(PDFName.of(key)) as PDFArray | undefined)
      ?.asArray()
      .map((value) => Number(value.toString())) ?? [];
  for (const ref of document.getPage(0).node.Annots()?.asArray() ?? []) {
    const dict = document.context.lookup(ref) as PDFDict;
    const name = dict.lookup(PDFName.of('NM'));
    if ((name instanceof PDFString || name instanceof PDFHexString) && name.decodeText() === 'sq-1')
      return { rect: numbers(dict, 'Rect'), colour: numbers(dict, 'C') };
  }
  return null;
}

describe('viewer save path on the real engine', () => {
  it.each(Object.keys(viewerChecks))('%s', async (name) => {
    const page = await openPage(rig.session);
    await page.goto(`${rig.session.baseUrl}/e2e/harness.html`);
    await page.waitForFunction(() => Boolean(window.vqHarness));
    const outcome = await page.evaluate((check) => window.vqHarness!.runCheck(check), name);
    expect(outcome.error ?? null).toBeNull();
    await page.context().close();
  });
});
