import { readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';

import { crc32, deflateSync } from 'node:zlib';

import { zipSync } from 'fflate';
import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';

import {
  describePdf,
  dragBetween,
  lanes,
  letterAndSmall,
  makePdf,
  editorsSession,
  SOON,
  storedLeaves,
  tile,
  tileAction,
} from './editorsRig';

const editors = editorsSession();

const openWithFiles = editors.open;

/** A plain grey PNG of the given size, as base64. */
function greyPng(width: number, height: number): string {
  const chunk = (type: string, data: Buffer) => {
    const body = Buffer.concat([Buffer.from(type, 'latin1'), data]);
    const length = Buffer.alloc(4);
    length.writeUInt32BE(data.length);
    const check = Buffer.alloc(4);
    check.writeUInt32BE(crc32(body));
    return Buffer.concat([length, body, check]);
  };
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header.set([8, 0, 0, 0, 0], 8);
  const rows = Buffer.alloc((width + 1) * height, 0x80);
  for (let row = 0; row < height; row += 1) rows[row * (width + 1)] = 0;
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', header),
    chunk('IDAT', deflateSync(rows)),
    chunk('IEND', Buffer.alloc(0)),
  ]).toString('base64');
}

describe.skipIf(!editors.available)('page editor and file editor in Chromium', () => {
  it('reorders file cards, moves pages between tracks with undo and redo, and saves versions and split files', async () => {
    const page = await openWithFiles({
      ...(await letterAndSmall()),
      '/docs/c.pdf': await makePdf('c', [[842, 595]]),
    });
    const cards = page.locator('[data-file-card]');
    await expect.poll(() => cards.count(), SOON).toBe(3);
    const cardNames = () => page.locator('[data-file-card] .vq-fe-name').allTextContents();
    await expect.poll(cardNames, SOON).toEqual(['a.pdf', 'b.pdf', 'c.pdf']);
    await dragBetween(page, '[data-file-card]:nth-child(1) .vq-fe-thumb', '[data-file-card]:nth-child(3)');
    await expect.poll(cardNames, SOON).toEqual(['b.pdf', 'c.pdf', 'a.pdf']);

    await page.locator('[data-tool-id="multiTool"] .vq-tool-button').click();
    await expect.poll(() => lanes(page), SOON).toEqual(['b.pdf: b1 b2', 'c.pdf: c1', 'a.pdf: a1 a2 a3']);

    await dragBetween(page, `${tile(2, 2)} .vq-pe-drag`, tile(0, 0), 'left', '[data-dragging]');
    await expect.poll(() => lanes(page), SOON).toEqual(['b.pdf: a3 b1 b2', 'c.pdf: c1', 'a.pdf: a1 a2']);
    await page.keyboard.press('Control+z');
    await expect.poll(() => lanes(page), SOON).toEqual(['b.pdf: b1 b2', 'c.pdf: c1', 'a.pdf: a1 a2 a3']);
    await page.keyboard.press('Control+Shift+z');
    await expect.poll(() => lanes(page), SOON).toEqual(['b.pdf: a3 b1 b2', 'c.pdf: c1', 'a.pdf: a1 a2']);

    await tileAction(page, 0, 1, 'rotateRight');
    await tileAction(page, 2, 0, 'delete');
    await tileAction(page, 1, 0, 'insertBlank');
    await tileAction(page, 0, 2, 'split');
    await expect
      .poll(() => lanes(page), SOON)
      .toEqual(['b.pdf: a3 b1@90', 'b_split.pdf: b2', 'c.pdf: blank c1', 'a.pdf: a2']);

    await page.locator('[data-tool="save"]').click();
    await page.waitForSelector('[data-testid="page-editor"]:not([data-dirty])');
    await expect
      .poll(
        async () => (await storedLeaves(page)).map((leaf) => `${leaf.name} v${leaf.versionNumber}`).sort(),
        SOON,
      )
      .toEqual(['a.pdf v2', 'b.pdf v2', 'b_split.pdf v1', 'c.pdf v2']);
    await expect
      .poll(() => lanes(page), SOON)
      .toEqual(['b.pdf: b1 b2@90', 'b_split.pdf: b_split1', 'c.pdf: c1 c2', 'a.pdf: a1']);
    const leaves = Object.fromEntries((await storedLeaves(page)).map((leaf) => [leaf.name, leaf]));
    expect(leaves['b.pdf']!.tools).toEqual(['multiTool']);
    expect(await describePdf(leaves['b.pdf']!.base64)).toEqual(['612x792@0', '300x500@90']);
    expect(await describePdf(leaves['b_split.pdf']!.base64)).toEqual(['300x500@0']);
    expect(await describePdf(leaves['c.pdf']!.base64)).toEqual(['842x595@0', '842x595@0']);
    expect(await describePdf(leaves['a.pdf']!.base64)).toEqual(['612x792@0']);
    await page.context().close();
  }, 120_000);

  it('moves whole files by their track handle, selects ranges and numbers, and zooms the tiles', async () => {
    const page = await openWithFiles({
      ...(await letterAndSmall()),
      '/docs/c.pdf': await makePdf('c', [[842, 595]]),
    });
    await page.locator('[data-file-card]').nth(2).waitFor({ timeout: 20_000 });
    await page.locator('[data-tool-id="multiTool"] .vq-tool-button').click();
    await expect.poll(() => lanes(page), SOON).toEqual(['a.pdf: a1 a2 a3', 'b.pdf: b1 b2', 'c.pdf: c1']);

    // c's handle onto the upper half of a's lane: c first, and the workbench follows.
    await dragBetween(
      page,
      '[data-lane-id]:nth-of-type(3) .vq-pe-track-handle',
      '[data-lane-id]:nth-of-type(1) .vq-pe-track-header',
    );
    await expect.poll(() => lanes(page), SOON).toEqual(['c.pdf: c1', 'a.pdf: a1 a2 a3', 'b.pdf: b1 b2']);
    // Not an edit: nothing to undo, nothing to save.
    await page.keyboard.press('Control+z');
    expect(await lanes(page)).toEqual(['c.pdf: c1', 'a.pdf: a1 a2 a3', 'b.pdf: b1 b2']);
    expect(await page.locator('[data-tool="save"]').isDisabled()).toBe(true);
    await page.getByRole('button', { name: 'Editor', exact: true }).click();
    await expect
      .poll(() => page.locator('[data-file-card] .vq-fe-name').allTextContents(), SOON)
      .toEqual(['c.pdf', 'a.pdf', 'b.pdf']);
    await page.locator('[data-tool-id="multiTool"] .vq-tool-button').click();
    await expect.poll(() => lanes(page), SOON).toEqual(['c.pdf: c1', 'a.pdf: a1 a2 a3', 'b.pdf: b1 b2']);

    // Shift-click takes the range within the track; the toolbar acts on it.
    await page.getByRole('checkbox', { name: 'Select page 1' }).nth(1).click();
    await page.getByRole('checkbox', { name: 'Select page 3' }).click({ modifiers: ['Shift'] });
    await page.getByRole('button', { name: 'Rotate selected right' }).click();
    await expect
      .poll(() => lanes(page), SOON)
      .toEqual(['c.pdf: c1', 'a.pdf: a1@90 a2@90 a3@90', 'b.pdf: b1 b2']);
    await page.getByRole('button', { name: 'Delete selected' }).click();
    await page.getByText('No pages left. Drag pages here, or save to close this file.').waitFor();
    await expect(page.getByRole('button', { name: 'Delete selected' }).isDisabled()).resolves.toBe(true);

    const width = () =>
      page
        .locator('[data-page-id]')
        .first()
        .evaluate((element) => element.getBoundingClientRect().width);
    expect(await width()).toBe(150);
    await page.keyboard.press('Control+=');
    await expect.poll(width, SOON).toBe(165);
    await page.keyboard.press('Control+0');
    await expect.poll(width, SOON).toBe(150);
    await page.getByRole('button', { name: 'Zoom out' }).click();
    await expect.poll(width, SOON).toBe(135);
    await page.context().close();
  }, 120_000);

  it("keeps the viewer on its file's new version when a file before it is emptied and closed by a save", async () => {
    const page = await openWithFiles({
      ...(await letterAndSmall()),
      '/docs/c.pdf': await makePdf('c', [[842, 595]]),
    });
    await page.locator('[data-file-card]').nth(2).waitFor({ timeout: 20_000 });
    const multiTool = page.locator('[data-tool-id="multiTool"] .vq-tool-button');
    await multiTool.click();
    await expect.poll(() => lanes(page), SOON).toEqual(['a.pdf: a1 a2 a3', 'b.pdf: b1 b2', 'c.pdf: c1']);
    const viewing = () => page.locator('.vq-viewer-root').getAttribute('aria-label');
    await tileAction(page, 2, 0, 'view');
    await expect.poll(viewing, SOON).toBe('c.pdf');

    await multiTool.click();
    await expect.poll(() => lanes(page), SOON).toEqual(['a.pdf: a1 a2 a3', 'b.pdf: b1 b2', 'c.pdf: c1']);
    for (const index of [0, 1, 2]) await page.locator(`${tile(0, index)} input[type="checkbox"]`).click();
    await page.keyboard.press('Delete');
    await tileAction(page, 2, 0, 'rotateRight');
    await expect.poll(() => lanes(page), SOON).toEqual(['a.pdf:', 'b.pdf: b1 b2', 'c.pdf: c1@90']);
    await page.locator('[data-tool="save"]').click();
    await page.waitForSelector('[data-testid="page-editor"]:not([data-dirty])');
    await expect.poll(() => lanes(page), SOON).toEqual(['b.pdf: b1 b2', 'c.pdf: c1@90']);

    await page.locator('[data-tool-id="read"] .vq-tool-button').click();
    await expect.poll(viewing, SOON).toBe('c.pdf');
    await page.context().close();
  }, 120_000);

  it("saves a picture moved into a PDF as a page of the picture's own size", async () => {
    const page = await openWithFiles({
      '/docs/a.pdf': await makePdf('a', [[612, 792]]),
      '/docs/photo.png': greyPng(300, 150),
    });
    await page.locator('[data-file-card]').nth(1).waitFor({ timeout: 20_000 });
    await page.locator('[data-tool-id="multiTool"] .vq-tool-button').click();
    await expect.poll(() => lanes(page), SOON).toEqual(['a.pdf: a1', 'photo.png: photo.png1']);
    await tileAction(page, 1, 0, 'rotateRight');
    await dragBetween(page, `${tile(1, 0)} .vq-pe-drag`, tile(0, 0), 'right', '[data-dragging]');
    await expect.poll(() => lanes(page), SOON).toEqual(['a.pdf: a1 photo.png1@90', 'photo.png:']);
    await page.locator('[data-tool="save"]').click();
    await page.waitForSelector('[data-testid="page-editor"]:not([data-dirty])');
    // The emptied picture leaves the workbench; the store keeps it.
    await expect.poll(() => lanes(page), SOON).toEqual(['a.pdf: a1 a2@90']);
    const leaves = Object.fromEntries((await storedLeaves(page)).map((leaf) => [leaf.name, leaf]));
    expect(Object.keys(leaves).sort()).toEqual(['a.pdf', 'photo.png']);
    expect(await describePdf(leaves['a.pdf']!.base64)).toEqual(['612x792@0', '300x150@90']);
    await page.context().close();
  }, 120_000);

  it('selects pages by number, pointing out an expression it cannot read', async () => {
    const page = await openWithFiles({ '/docs/a.pdf': (await letterAndSmall())['/docs/a.pdf'] });
    await page.locator('[data-tool-id="multiTool"] .vq-tool-button').click();
    await expect.poll(() => lanes(page), SOON).toEqual(['a.pdf: a1 a2 a3']);
    const numbers = page.getByRole('textbox', { name: 'Select pages by number' });
    const hint = page.getByText('There is a syntax issue. See Page Selection tips for help.');
    await numbers.fill('2-3 &');
    await hint.waitFor();
    await numbers.fill('even, 3');
    await hint.waitFor({ state: 'detached' });
    await numbers.press('Enter');
    await page.getByRole('button', { name: 'Rotate selected right' }).click();
    await expect.poll(() => lanes(page), SOON).toEqual(['a.pdf: a1 a2@90 a3@90']);
    await page.getByLabel('Page selection tips').hover();
    await page.getByText('Page Selection Guide').waitFor();
    await page.context().close();
  }, 120_000);

  it('draws thumbnails for the tiles near the view of a 300-page track only, and for far ones once scrolled to', async () => {
    const page = await openWithFiles({
      '/docs/long.pdf': await makePdf(
        'L',
        Array.from({ length: 300 }, () => [300, 400] as [number, number]),
      ),
    });
    await page.locator('[data-tool-id="multiTool"] .vq-tool-button').click();
    const pictured = () =>
      page.evaluate(() =>
        [...document.querySelectorAll<HTMLElement>('[data-page-id]')]
          .filter((tile) => tile.querySelector('img'))
          .map((tile) => Number(tile.dataset.sourcePage)),
      );
    await page.locator('[data-page-id][data-source-page="1"] img').waitFor({ timeout: 60_000 });
    await expect.poll(async () => (await pictured()).length, SOON).toBeGreaterThan(5);
    const first = await pictured();
    // Those in view and within 300 px below it: a few rows, nowhere near the end.
    expect(first.length).toBeLessThan(80);
    expect(Math.max(...first)).toBeLessThan(100);
    // A tile's buttons are built when first wanted: the keyboard still reaches them from its checkbox.
    await page.locator('[data-page-id][data-source-page="2"] input[type="checkbox"]').focus();
    await page.keyboard.press('Tab');
    await expect
      .poll(() => page.evaluate(() => document.activeElement?.getAttribute('data-action') ?? null), SOON)
      .toBe('view');
    await page.locator('[data-page-id][data-source-page="300"]').scrollIntoViewIfNeeded();
    await page.locator('[data-page-id][data-source-page="300"] img').waitFor({ timeout: 60_000 });
    // Pages between the two views were passed over, not drawn.
    expect((await pictured()).filter((number) => number > 120 && number < 200)).toEqual([]);
    await page.context().close();
  }, 120_000);

  it('downloads the selected pages as one file, each on its own, and all files, without saving', async () => {
    const page = await openWithFiles({
      ...(await letterAndSmall()),
    });
    await page.locator('[data-tool-id="multiTool"] .vq-tool-button').click();
    await expect.poll(() => lanes(page), SOON).toEqual(['a.pdf: a1 a2 a3', 'b.pdf: b1 b2']);
    await tileAction(page, 0, 1, 'rotateRight');
    await expect.poll(() => lanes(page), SOON).toEqual(['a.pdf: a1 a2@90 a3', 'b.pdf: b1 b2']);
    for (const [lane, index] of [
      [0, 1],
      [1, 0],
    ] as const)
      await page.locator(`${tile(lane, index)} input[type="checkbox"]`).click();

    const downloaded: Array<{ name: string; pages: string[] }> = [];
    page.on('download', (download) => {
      void (async () => {
        const path = await download.path();
        const { readFileSync } = await import('node:fs');
        downloaded.push({
          name: download.suggestedFilename(),
          pages: await describePdf(readFileSync(path).toString('base64')),
        });
      })();
    });
    const download = async (mode: string, count: number) => {
      downloaded.length = 0;
      await page.locator('[data-tool="download"]').click();
      await page.locator(`[data-download="${mode}"]`).click();
      await expect.poll(() => downloaded.length, SOON).toBe(count);
      return [...downloaded].sort((x, y) => x.name.localeCompare(y.name));
    };
    expect(await download('selected', 1)).toEqual([
      { name: 'a (selected pages).pdf', pages: ['612x792@90', '300x500@0'] },
    ]);
    expect(await download('separate', 2)).toEqual([
      { name: 'a (page 2).pdf', pages: ['612x792@90'] },
      { name: 'b (page 1).pdf', pages: ['300x500@0'] },
    ]);
    expect(await download('all', 2)).toEqual([
      { name: 'a.pdf', pages: ['612x792@0', '612x792@90', '612x792@0'] },
      { name: 'b.pdf', pages: ['300x500@0', '300x500@0'] },
    ]);
    // The edits stay in the editor as they were.
    expect(await lanes(page)).toEqual(['a.pdf: a1 a2@90 a3', 'b.pdf: b1 b2']);
    await page.context().close();
  }, 120_000);

  it('shows an encrypted file locked until its card or the page editor unlocks it, then gives it a track', async () => {
    const page = await openWithFiles({
      '/docs/a.pdf': await makePdf('a', [[612, 792]]),
      '/docs/secret.pdf': readFileSync(
        fileURLToPath(new URL('../../testing/fixtures/encrypted/secret.pdf', import.meta.url)),
      ).toString('base64'),
    });
    const prompt = page.getByText('Remove password to continue');
    await prompt.waitFor();
    await page.getByRole('button', { name: 'Skip for now' }).click();
    await prompt.waitFor({ state: 'detached' });
    // The card offers the prompt again.
    const card = page.locator('[data-file-card]', { hasText: 'secret.pdf' });
    await card.getByRole('button', { name: 'Unlock PDF to continue' }).click();
    await prompt.waitFor();
    await page.getByRole('button', { name: 'Skip for now' }).click();
    await prompt.waitFor({ state: 'detached' });

    // In the page editor it is no empty track but a locked file, until unlocked from there.
    await page.locator('[data-tool-id="multiTool"] .vq-tool-button').click();
    await expect.poll(() => lanes(page), SOON).toEqual(['a.pdf: a1']);
    const locked = page.locator('.vq-pe-other[data-kind="encrypted"]', { hasText: 'secret.pdf' });
    await locked.getByRole('button', { name: 'Unlock PDF to continue' }).click();
    await page.getByLabel('PDF password').fill('secret');
    await page.getByRole('button', { name: 'Unlock & Continue' }).click();
    await expect
      .poll(() => lanes(page), { ...SOON, timeout: 40_000 })
      .toEqual(['a.pdf: a1', 'secret.pdf: secret1']);
    await expect(locked.count()).resolves.toBe(0);
    await page.context().close();
  }, 120_000);

  it('closes a locked file by name, keeps it in the store, and then says no PDF is loaded', async () => {
    const page = await openWithFiles({
      '/docs/secret.pdf': readFileSync(
        fileURLToPath(new URL('../../testing/fixtures/encrypted/secret.pdf', import.meta.url)),
      ).toString('base64'),
    });
    await page.getByRole('button', { name: 'Skip for now' }).click();
    await page.locator('[data-tool-id="multiTool"] .vq-tool-button').click();
    const locked = page.locator('.vq-pe-other[data-kind="encrypted"]', { hasText: 'secret.pdf' });
    await locked.getByRole('button', { name: 'Close' }).click();
    const dialog = page.getByRole('dialog', { name: 'Confirm Close' });
    await dialog.getByText('Are you sure you want to close this file?').waitFor();
    expect(await dialog.getByRole('listitem').allTextContents()).toEqual(['secret.pdf']);
    await dialog.getByRole('button', { name: 'Close File' }).click();
    await page.getByText('No PDF files loaded').waitFor();
    await page.getByText('Add PDFs to expand them into editable page tracks').waitFor();
    expect((await storedLeaves(page)).map((leaf) => leaf.name)).toEqual(['secret.pdf']);
    await page.context().close();
  }, 120_000);

  it("acts on a file from its card's menu: pin, download, open in the viewer, close", async () => {
    const page = await openWithFiles(await letterAndSmall());
    const card = (name: string) => page.locator('[data-file-card]', { hasText: name });
    await card('b.pdf').waitFor({ timeout: 20_000 });
    const menu = async (name: string, action: string) => {
      await card(name).getByRole('button', { name: 'File actions' }).click();
      await page.locator(`[data-card-action="${action}"]`).click();
    };
    const labels = async (name: string) => {
      // The menu an action just closed may still be on its way out, and a new one is drawn
      // a moment after the click: read the items of the new one only once it is there.
      await page.getByRole('menu').waitFor({ state: 'detached' });
      await card(name).getByRole('button', { name: 'File actions' }).click();
      await page.getByRole('menu').waitFor();
      const texts = await page.getByRole('menuitem').allTextContents();
      await page.keyboard.press('Escape');
      await page.getByRole('menu').waitFor({ state: 'detached' });
      return texts;
    };

    await menu('a.pdf', 'pin');
    await page.getByText('Pinned a.pdf').waitFor();
    await card('a.pdf').getByLabel('Pinned').waitFor();
    expect(await labels('a.pdf')).toContain('Unpin File (replace after tool run)');
    await menu('a.pdf', 'pin');
    await page.getByText('Unpinned a.pdf').waitFor();
    expect(await labels('a.pdf')).toContain('Pin File (keep active after tool run)');
    // A first version has no history to show.
    expect(await labels('a.pdf')).not.toContain('Version history');

    const [download] = await Promise.all([page.waitForEvent('download'), menu('b.pdf', 'download')]);
    expect(download.suggestedFilename()).toBe('b.pdf');
    expect(await describePdf(readFileSync(await download.path()).toString('base64'))).toEqual([
      '300x500@0',
      '300x500@0',
    ]);

    const viewing = () => page.locator('.vq-viewer-root').getAttribute('aria-label');
    await menu('b.pdf', 'openInViewer');
    await expect.poll(viewing, SOON).toBe('b.pdf');
    await page.getByRole('button', { name: 'Editor', exact: true }).click();
    await card('a.pdf').locator('.vq-fe-thumb').dblclick();
    await expect.poll(viewing, SOON).toBe('a.pdf');
    await page.getByRole('button', { name: 'Editor', exact: true }).click();

    await menu('a.pdf', 'close');
    const dialog = page.getByRole('dialog', { name: 'Confirm Close' });
    await dialog.getByText('Are you sure you want to close this file?').waitFor();
    await dialog.getByRole('button', { name: 'Close File' }).click();
    await page.getByText('Closed a.pdf').waitFor();
    await card('a.pdf').waitFor({ state: 'detached' });
    expect((await storedLeaves(page)).map((leaf) => leaf.name).sort()).toEqual(['a.pdf', 'b.pdf']);
    await page.context().close();
  }, 120_000);

  it('keeps a ZIP of web pages as it is, saying why it was not unzipped', async () => {
    const zip = zipSync({
      'index.html': Buffer.from('<html><body>Hello</body></html>'),
      'page.pdf': Buffer.from(await makePdf('page', [[300, 500]]), 'base64'),
    });
    const page = await openWithFiles({
      '/docs/lead.pdf': await makePdf('lead', [[300, 500]]),
      '/docs/site.zip': Buffer.from(zip).toString('base64'),
    });
    const card = page.locator('[data-file-card]', { hasText: 'site.zip' });
    await card.getByRole('button', { name: 'File actions' }).click({ timeout: 30_000 });
    await page.locator('[data-card-action="unzip"]').click();
    await page.getByText('Failed to extract files from site.zip').waitFor({ timeout: 30_000 });
    await page
      .getByText('ZIP contains HTML files and will not be auto-extracted.', { exact: false })
      .waitFor();
    expect(await page.locator('[data-file-card] .vq-fe-name').allTextContents()).toEqual([
      'lead.pdf',
      'site.zip',
    ]);
    expect((await storedLeaves(page)).map((leaf) => leaf.name).sort()).toEqual(['lead.pdf', 'site.zip']);
    await page.context().close();
  }, 120_000);

  // Each card as its name and page count, in the grid's order.
  const cardsOf = (page: Page) =>
    page.locator('[data-file-card]').evaluateAll((found) =>
      found.map((item) => {
        const text = item.textContent ?? '';
        return `${/[a-z0-9]+\.(pdf|zip)/.exec(text)?.[0]} ${/\d+ pages?/.exec(text)?.[0]}`;
      }),
    );
  const pdfBytes = async (label: string, count: number) =>
    Buffer.from(
      await makePdf(
        label,
        Array.from({ length: count }, () => [300, 500] as [number, number]),
      ),
      'base64',
    );

  it('opens a handed-over ZIP of three PDFs as three files in the archive order', async () => {
    const zip = zipSync({
      'one.pdf': await pdfBytes('one', 1),
      'two.pdf': await pdfBytes('two', 2),
      'three.pdf': await pdfBytes('three', 3),
    });
    const page = await openWithFiles({
      '/docs/lead.pdf': await makePdf('lead', [[300, 500]]),
      '/docs/set.zip': Buffer.from(zip).toString('base64'),
    });
    await expect
      .poll(() => cardsOf(page), { ...SOON, timeout: 30_000 })
      .toEqual(['lead.pdf 1 page', 'one.pdf 1 page', 'two.pdf 2 pages', 'three.pdf 3 pages']);
    await page.context().close();
  }, 120_000);

  it('keeps a large ZIP as one card when its extraction is declined, and unzips it from the card', async () => {
    const names = Array.from({ length: 21 }, (_, index) => `p${String(index + 1).padStart(2, '0')}.pdf`);
    const entries: Record<string, Uint8Array> = {};
    for (const name of names) entries[name] = await pdfBytes(name.slice(0, 3), 1);
    const page = await openWithFiles({
      '/docs/lead.pdf': await makePdf('lead', [[300, 500]]),
      '/docs/big.zip': Buffer.from(zipSync(entries)).toString('base64'),
    });
    await page.getByText('This ZIP contains 21 files. Extract anyway?').waitFor({ timeout: 30_000 });
    await page.getByRole('button', { name: 'Cancel', exact: true }).click();
    await expect
      .poll(() => cardsOf(page), { ...SOON, timeout: 30_000 })
      .toEqual(['lead.pdf 1 page', 'big.zip undefined']);

    const card = page.locator('[data-file-card]', { hasText: 'big.zip' });
    await card.getByRole('button', { name: 'File actions' }).click({ timeout: 30_000 });
    await page.locator('[data-card-action="unzip"]').click();
    await page.getByText('Extracted 21 files from big.zip').waitFor({ timeout: 30_000 });
    await expect
      .poll(() => cardsOf(page), { ...SOON, timeout: 30_000 })
      .toEqual(['lead.pdf 1 page', ...names.map((name) => `${name} 1 page`)]);
    await page.context().close();
  }, 180_000);
});
