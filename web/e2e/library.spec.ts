import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';

import { openPage, startSession, type Session } from './support/browser';
import { changeStoredRecords } from './support/storedRecords';

let session: Session;
beforeAll(async () => {
  session = await startSession();
});
afterAll(async () => {
  await session?.close();
});

// No processing server: the library works on this browser's own store.
const OFFLINE = { responses: { start_backend: { value: null, delayMs: 600_000 } } };

function pdf(name: string) {
  return { name, mimeType: 'application/pdf', buffer: Buffer.from(`%PDF-1.4\n% ${name}\n%%EOF\n`) };
}

async function openApp(): Promise<Page> {
  const page = await openPage(session, {
    bridge: OFFLINE,
    context: { viewport: { width: 1400, height: 900 } },
  });
  await page.goto(session.baseUrl);
  await page.getByText('Open a PDF to get started').waitFor();
  return page;
}

const sidebar = (page: Page) => page.locator('.vq-library-sidebar');
const sidebarRow = (page: Page, name: string) => sidebar(page).locator('.vq-library-row', { hasText: name });

describe('file sidebar and picker', () => {
  it('lists stored files, closes and reopens them, and reopens from the picker', async () => {
    const page = await openApp();
    await page.locator('input[data-vq-file-input]').setInputFiles([pdf('alpha.pdf'), pdf('beta.pdf')]);
    await sidebarRow(page, 'alpha.pdf').waitFor();
    await sidebarRow(page, 'beta.pdf').waitFor();
    await page.waitForFunction(
      () => document.querySelectorAll('.vq-library-row[data-open="true"]').length === 2,
    );

    // A click takes an open file off the workbench; the store keeps it.
    await sidebarRow(page, 'alpha.pdf').locator('button[aria-pressed]').click();
    await page.waitForFunction(
      () => document.querySelectorAll('.vq-library-row[data-open="true"]').length === 1,
    );
    await sidebarRow(page, 'beta.pdf').locator('button[aria-pressed]').click();
    await page.getByText('Open a PDF to get started').waitFor();

    // The empty workbench's button opens the library's picker.
    await page.getByRole('main').getByRole('button', { name: 'Open from computer' }).click();
    const picker = page.getByRole('dialog', { name: 'Add files' });
    await picker.waitFor();
    await picker.locator('[data-file-id]', { hasText: 'beta.pdf' }).click();
    await picker.getByRole('button', { name: 'Add 1 file', exact: true }).click();
    await picker.waitFor({ state: 'detached' });
    await page.waitForFunction(() => {
      const open = [...document.querySelectorAll('.vq-library-row[data-open="true"]')];
      return open.length === 1 && open[0]!.textContent!.includes('beta.pdf');
    });
    await page.context().close();
  });

  it('duplicates under a free name and refuses a rename with a slash', async () => {
    const page = await openApp();
    await page.locator('input[data-vq-file-input]').setInputFiles([pdf('Report.pdf')]);
    await sidebarRow(page, 'Report.pdf').waitFor();
    for (let copy = 0; copy < 2; copy += 1) {
      await sidebarRow(page, 'Report.pdf')
        .first()
        .getByRole('button', { name: 'Actions for Report.pdf' })
        .click();
      await page.getByRole('menuitem', { name: 'Duplicate' }).click();
      await sidebarRow(page, copy === 0 ? 'Report (copy).pdf' : 'Report (copy 2).pdf').waitFor();
    }

    await sidebarRow(page, 'Report (copy).pdf')
      .getByRole('button', { name: 'Actions for Report (copy).pdf' })
      .click();
    await page.getByRole('menuitem', { name: 'Rename' }).click();
    const dialog = page.getByRole('dialog', { name: 'Rename file' });
    await dialog.getByLabel('File name').fill('Q1/Report');
    await dialog.getByRole('button', { name: 'Rename' }).click();
    await dialog.getByText('cannot contain').waitFor();
    await dialog.getByLabel('File name').fill('Quarterly');
    await dialog.getByRole('button', { name: 'Rename' }).click();
    await sidebarRow(page, 'Quarterly.pdf').waitFor();
    expect(await sidebarRow(page, 'Report (copy).pdf').count()).toBe(0);
    await page.context().close();
  });
});

describe('library page', () => {
  it('renders only the rows in view of 2,000 stored files', async () => {
    const page = await openApp();
    // Seeded straight into the store: adding 2,000 files through the page would test the adder, not the list.
    await changeStoredRecords(page, { seed: 2000 });
    await page.goto(`${session.baseUrl}/files?view=recent`);
    await page.getByTestId('vq-files-count').filter({ hasText: '2000 items' }).waitFor();
    const rendered = await page.locator('[data-testid="vq-files-list"] [data-file-id]').count();
    expect(rendered).toBeGreaterThan(5);
    expect(rendered).toBeLessThan(80);
    await page.locator('[data-testid="vq-files-list"] [data-file-id="seed-1999"]').waitFor();
    await page.context().close();
  });
});
