// Leaving and closing with unsaved page edits: the edits are saved, kept or dropped
// as the user answers, never lost on the way out.
import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';

import { editorsSession, lanes, letterAndSmall, SOON, storedLeaves, tile, tileAction } from './editorsRig';

const editors = editorsSession();

const versions = async (page: Page) =>
  (await storedLeaves(page)).map((leaf) => `${leaf.name} v${leaf.versionNumber}`).sort();

async function pageEditorWith(files: Record<string, string>): Promise<Page> {
  const page = await editors.open(files);
  await page.locator('[data-file-card]').first().waitFor({ timeout: 20_000 });
  await page.locator('[data-tool-id="multiTool"] .vq-tool-button').click();
  return page;
}

const workbench = (page: Page) =>
  page.evaluate(() => document.querySelector('[data-workbench]')?.getAttribute('data-workbench'));

describe.skipIf(!editors.available)('unsaved page edits', () => {
  it('acts on the pages selected with their checkboxes from the keyboard', async () => {
    const page = await pageEditorWith(await letterAndSmall());
    await expect.poll(() => lanes(page), SOON).toEqual(['a.pdf: a1 a2 a3', 'b.pdf: b1 b2']);
    await page.locator(`${tile(0, 1)} input[type="checkbox"]`).click();
    await page.locator(`${tile(1, 0)} input[type="checkbox"]`).click();
    await page.keyboard.press('Delete');
    await expect.poll(() => lanes(page), SOON).toEqual(['a.pdf: a1 a3', 'b.pdf: b2']);
    await page.keyboard.press('Control+z');
    await expect.poll(() => lanes(page), SOON).toEqual(['a.pdf: a1 a2 a3', 'b.pdf: b1 b2']);
    await page.keyboard.press('Control+y');
    await expect.poll(() => lanes(page), SOON).toEqual(['a.pdf: a1 a3', 'b.pdf: b2']);
    // Typing in the select-by-number field stays typing.
    const numbers = page.getByRole('textbox', { name: 'Select pages by number' });
    await numbers.fill('1,3');
    await numbers.press('Backspace');
    expect(await numbers.inputValue()).toBe('1,');
    expect(await lanes(page)).toEqual(['a.pdf: a1 a3', 'b.pdf: b2']);
    await page.context().close();
  }, 120_000);

  it('asks before the Editor entry leaves them: keep working, discard, or save and leave', async () => {
    const page = await pageEditorWith(await letterAndSmall());
    await expect.poll(() => lanes(page), SOON).toEqual(['a.pdf: a1 a2 a3', 'b.pdf: b1 b2']);
    const dialog = page.getByRole('dialog', { name: 'Unsaved changes' });
    const leave = async () => {
      await page.getByRole('button', { name: 'Editor', exact: true }).click();
      await dialog.waitFor();
    };

    await tileAction(page, 0, 0, 'rotateRight');
    await expect.poll(() => lanes(page), SOON).toEqual(['a.pdf: a1@90 a2 a3', 'b.pdf: b1 b2']);
    await leave();
    await dialog.getByRole('button', { name: 'Keep Working' }).click();
    await dialog.waitFor({ state: 'detached' });
    expect(await workbench(page)).toBe('pageEditor');
    expect(await lanes(page)).toEqual(['a.pdf: a1@90 a2 a3', 'b.pdf: b1 b2']);

    await leave();
    await dialog.getByRole('button', { name: 'Discard & Leave' }).click();
    await expect.poll(() => workbench(page), SOON).toBe('fileEditor');
    await page.locator('[data-tool-id="multiTool"] .vq-tool-button').click();
    await expect.poll(() => lanes(page), SOON).toEqual(['a.pdf: a1 a2 a3', 'b.pdf: b1 b2']);
    expect(await versions(page)).toEqual(['a.pdf v1', 'b.pdf v1']);

    await tileAction(page, 1, 1, 'delete');
    await expect.poll(() => lanes(page), SOON).toEqual(['a.pdf: a1 a2 a3', 'b.pdf: b1']);
    await leave();
    await dialog.getByRole('button', { name: 'Save & Leave' }).click();
    await expect.poll(() => workbench(page), SOON).toBe('fileEditor');
    await expect.poll(() => versions(page), SOON).toEqual(['a.pdf v1', 'b.pdf v2']);
    await page.context().close();
  }, 120_000);

  it.each([
    ['the file library', 'File library', '/files'],
    ['the documentation', 'Documentation', '/docs'],
    ['the settings', 'Settings', '/settings'],
  ])(
    'asks before %s takes the editor away, and saves on the way out',
    async (_name, entry, path) => {
      const page = await pageEditorWith(await letterAndSmall());
      await expect.poll(() => lanes(page), SOON).toEqual(['a.pdf: a1 a2 a3', 'b.pdf: b1 b2']);
      await tileAction(page, 1, 0, 'rotateLeft');
      await expect.poll(() => lanes(page), SOON).toEqual(['a.pdf: a1 a2 a3', 'b.pdf: b1@270 b2']);
      const rail = page.getByRole('navigation', { name: 'Main navigation' });
      const dialog = page.getByRole('dialog', { name: 'Unsaved changes' });
      await rail.getByRole('button', { name: entry, exact: true }).click();
      await dialog.getByRole('button', { name: 'Keep Working' }).click();
      await dialog.waitFor({ state: 'detached' });
      expect(await lanes(page)).toEqual(['a.pdf: a1 a2 a3', 'b.pdf: b1@270 b2']);
      await rail.getByRole('button', { name: entry, exact: true }).click();
      await dialog.getByRole('button', { name: 'Save & Leave' }).click();
      // The settings page may settle on its first section's address ("/settings/general").
      await expect.poll(() => new URL(page.url()).pathname, SOON).toMatch(new RegExp(`^${path}(/|$)`));
      await expect.poll(() => versions(page), SOON).toEqual(['a.pdf v1', 'b.pdf v2']);
      await page.context().close();
    },
    120_000,
  );

  it('lets a PDF that never opens be closed from the page editor, by name, keeping the other edits', async () => {
    const page = await pageEditorWith({
      '/docs/a.pdf': (await letterAndSmall())['/docs/a.pdf'],
      '/docs/broken.pdf': Buffer.from('%PDF-1.7\nthis is no PDF at all\n').toString('base64'),
    });
    await expect.poll(() => lanes(page), SOON).toEqual(['a.pdf: a1 a2 a3']);
    await tileAction(page, 0, 0, 'rotateRight');
    const broken = page.locator('.vq-pe-other', { hasText: 'broken.pdf' });
    await broken.getByRole('button', { name: 'Close' }).click();
    const dialog = page.getByRole('dialog', { name: 'Confirm Close' });
    await dialog.getByText('Are you sure you want to close this file?').waitFor();
    expect(await dialog.getByRole('listitem').allTextContents()).toEqual(['broken.pdf']);
    await dialog.getByRole('button', { name: 'Close File' }).click();
    await broken.waitFor({ state: 'detached' });
    expect(await lanes(page)).toEqual(['a.pdf: a1@90 a2 a3']);
    await page.waitForSelector('[data-testid="page-editor"][data-dirty]');
    expect(await versions(page)).toEqual(['a.pdf v1', 'broken.pdf v1']);
    await page.context().close();
  }, 120_000);

  it.each([
    ['Discard changes and close', ['a.pdf v1', 'b.pdf v1']],
    ['Save and close', ['a.pdf v2', 'b.pdf v1']],
  ])(
    'closes an edited file with "%s", leaving the other file and its edit',
    async (answer, stored) => {
      const page = await pageEditorWith(await letterAndSmall());
      await expect.poll(() => lanes(page), SOON).toEqual(['a.pdf: a1 a2 a3', 'b.pdf: b1 b2']);
      await tileAction(page, 0, 0, 'delete');
      await tileAction(page, 1, 1, 'rotateRight');
      await expect.poll(() => lanes(page), SOON).toEqual(['a.pdf: a2 a3', 'b.pdf: b1 b2@90']);
      await page.getByRole('region', { name: 'a.pdf' }).getByRole('button', { name: 'Close' }).click();
      const dialog = page.getByRole('dialog', { name: 'Confirm Close' });
      await dialog.getByText('This file has unsaved changes.').waitFor();
      await dialog.getByRole('button', { name: answer }).click();
      await dialog.waitFor({ state: 'detached', timeout: 20_000 });
      await expect.poll(() => lanes(page), SOON).toEqual(['b.pdf: b1 b2@90']);
      await expect.poll(() => versions(page), SOON).toEqual(stored);
      await page.waitForSelector('[data-testid="page-editor"][data-dirty]');
      await page.context().close();
    },
    120_000,
  );

  it('saves a split file before closing all files, and leaves the workbench empty', async () => {
    const page = await pageEditorWith(await letterAndSmall());
    await expect.poll(() => lanes(page), SOON).toEqual(['a.pdf: a1 a2 a3', 'b.pdf: b1 b2']);
    await tileAction(page, 0, 2, 'split');
    await expect.poll(() => lanes(page), SOON).toEqual(['a.pdf: a1 a2', 'a_split.pdf: a3', 'b.pdf: b1 b2']);
    await page.getByRole('button', { name: 'Close All Files' }).click();
    const dialog = page.getByRole('dialog', { name: 'Confirm Close' });
    await dialog.getByText('These files have unsaved changes.').waitFor();
    await dialog.getByRole('button', { name: 'Save and close' }).click();
    await dialog.waitFor({ state: 'detached', timeout: 20_000 });
    await expect.poll(() => versions(page), SOON).toEqual(['a.pdf v2', 'a_split.pdf v1', 'b.pdf v1']);
    // Closed, not deleted: nothing is left open, everything is in the store.
    await expect.poll(() => page.locator('[data-lane-id], .vq-pe-other').count(), SOON).toBe(0);
    await page.context().close();
  }, 120_000);
});
