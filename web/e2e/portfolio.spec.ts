// Embedded files in the viewer's sidebar in Chromium against the stand-in: a portfolio
// opens its file list by itself once, even across a trip to the file editor; its HTML
// member is shown without running its script, a member imports into the workspace, and
// an ordinary attachment downloads under a name that cannot leave the download folder.
import { readFileSync } from 'node:fs';

import { PDFDocument, PDFName } from 'pdf-lib';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';

import { storedFileRecords } from './support/storedFiles';
import { startToolRig, type ToolRig } from './support/toolRig';

const POLL = { timeout: 20_000 };
const PROBE = '/api/v1/general/script-probe';

interface Member {
  name: string;
  type: string;
  text: string;
}

/** A one-page PDF holding `members`, marked as a portfolio when `portfolio` is set. */
async function pdfWith(members: readonly Member[], portfolio: boolean): Promise<string> {
  const document = await PDFDocument.create();
  document.addPage([300, 400]);
  for (const member of members)
    await document.attach(new TextEncoder().encode(member.text), member.name, { mimeType: member.type });
  if (portfolio) document.catalog.set(PDFName.of('Collection'), document.context.obj({ Type: 'Collection' }));
  return Buffer.from(await document.save()).toString('base64');
}

let rig: ToolRig;
beforeAll(async () => {
  rig = await startToolRig();
});
afterAll(async () => {
  await rig?.close();
});

async function open(name: string, base64: string): Promise<{ page: Page; requests: string[] }> {
  const requests: string[] = [];
  const page = await rig.open('/', 'viewer-scroller', { [`/tmp/${name}`]: base64 });
  page.on('request', (request) => requests.push(request.url()));
  await page.locator('.vq-page[data-page-index="0"] .vq-page-canvas-host[data-rendered]').waitFor();
  return { page, requests };
}

const sidebar = (page: Page) => page.locator('[data-sidebar="attachments"]');
const memberNames = (page: Page) =>
  page
    .locator('[data-member-name]')
    .evaluateAll((items) => items.map((item) => item.getAttribute('data-member-name')));

describe('embedded files in Chromium', { timeout: 120_000 }, () => {
  it('opens a portfolio by itself and shows its HTML member without running its script', async () => {
    const probe = `http://127.0.0.1:${rig.standin.port}${PROBE}`;
    const { page, requests } = await open(
      'bundle.pdf',
      await pdfWith(
        [
          {
            name: 'page.html',
            type: 'text/html',
            text: `<html><body><script>fetch('${probe}', { method: 'POST', body: 'x' })</script><h1>Member page</h1></body></html>`,
          },
          { name: 'data.csv', type: 'text/csv', text: 'a,b\n1,2\n' },
          { name: 'notes.txt', type: 'text/plain', text: 'plain notes' },
        ],
        true,
      ),
    );
    await expect
      .poll(() => page.getByTestId('portfolio-count').textContent(), POLL)
      .toBe('3 files in this portfolio');
    expect(await memberNames(page)).toEqual(['data.csv', 'notes.txt', 'page.html']);

    await page.locator('[data-member-name="page.html"]').getByRole('button', { name: 'Preview' }).click();
    // The member's heading comes after its script: once it shows, the script had its turn.
    await page.frameLocator('iframe[data-testid="html-preview"]').locator('h1').waitFor();
    expect(await page.getByTestId('html-preview').getAttribute('sandbox')).toBe('');
    expect(requests.filter((url) => url.includes(PROBE))).toEqual([]);
    expect(rig.posts(PROBE)).toEqual([]);

    await page.context().close();
  });

  it('opens each portfolio by itself only once, even after the viewer was left', async () => {
    const one = (name: string) => [{ name, type: 'text/plain', text: name }];
    // Two files handed over together open in the file editor.
    const page = await rig.open('/', 'file-editor', {
      '/tmp/first.pdf': await pdfWith(one('a.txt'), true),
      '/tmp/second.pdf': await pdfWith([...one('b.txt'), ...one('c.txt')], true),
    });
    const row = (name: string) => page.locator('.vq-library-row').filter({ hasText: name });
    const showInViewer = (name: string) => row(name).getByRole('button', { name: 'Show in viewer' }).click();
    const rendered = page.locator('.vq-page[data-page-index="0"] .vq-page-canvas-host[data-rendered]');
    await showInViewer('first.pdf');
    await expect
      .poll(() => page.getByTestId('portfolio-count').textContent(), POLL)
      .toBe('1 file in this portfolio');
    await page.getByRole('button', { name: 'Close attachments sidebar' }).click();
    await sidebar(page).waitFor({ state: 'detached' });

    // From here on, note which file the viewer showed each time the list appeared.
    await page.evaluate(() => {
      const shown = () => document.querySelector('[data-sidebar="attachments"]') !== null;
      const log: string[] = [];
      (window as unknown as { appearances: string[] }).appearances = log;
      let was = shown();
      new MutationObserver(() => {
        const now = shown();
        if (now && !was) {
          const current = [...document.querySelectorAll('.vq-library-row')].find((item) =>
            item.textContent?.includes('In the viewer'),
          );
          log.push(current?.querySelector('.vq-library-row-name')?.textContent ?? '?');
        }
        was = now;
      }).observe(document.body, { childList: true, subtree: true });
    });
    const appearances = () =>
      page.evaluate(() => (window as unknown as { appearances: string[] }).appearances);

    await showInViewer('first.pdf');
    await page.locator('[data-workbench="fileEditor"]').waitFor();
    await showInViewer('first.pdf');
    await page.locator('[data-workbench="viewer"]').waitFor();
    await rendered.waitFor();
    await showInViewer('second.pdf');
    await expect
      .poll(() => page.getByTestId('portfolio-count').textContent(), POLL)
      .toBe('2 files in this portfolio');
    expect(await appearances()).toEqual(['second.pdf']);
    await page.context().close();
  });

  it('imports a member into the workspace under its own name', async () => {
    const { page } = await open(
      'bundle.pdf',
      await pdfWith([{ name: 'notes.txt', type: 'text/plain', text: 'plain notes' }], true),
    );
    await page
      .locator('[data-member-name="notes.txt"]')
      .getByRole('button', { name: 'Import into Tarnwell' })
      .click();
    const imported = async () =>
      (await storedFileRecords(page)).find((record) => record.name === 'notes.txt') ?? null;
    await expect.poll(imported, POLL).not.toBeNull();
    expect((await imported())!.bytes.toString()).toBe('plain notes');
    await page.context().close();
  });

  it('downloads an attachment of an ordinary PDF under its last name segment', async () => {
    const { page } = await open(
      'report.pdf',
      await pdfWith([{ name: '../../outside/evil.txt', type: 'text/plain', text: 'attached text' }], false),
    );
    await page.locator('button[aria-label="Attachments"]').click();
    await sidebar(page).getByText('evil.txt', { exact: true }).waitFor();
    // An ordinary PDF never opens its list by itself, and is titled as attachments.
    expect(await page.getByTestId('portfolio-count').count()).toBe(0);
    const [download] = await Promise.all([
      page.waitForEvent('download'),
      page.getByRole('button', { name: 'Download attachment' }).click(),
    ]);
    expect(download.suggestedFilename()).toBe('evil.txt');
    expect(readFileSync(await download.path(), 'utf8')).toBe('attached text');
    await page.context().close();
  });
});
