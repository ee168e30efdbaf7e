import { readFileSync } from 'node:fs';
import { join } from 'node:path';

import JSZip from 'jszip';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';

import { blankPdf, startToolRig, type ToolRig } from './support/toolRig';
import { storedLeaves } from './support/storedLeaves';

const ROTATE_PATH = '/api/v1/general/rotate-pdf';
let rig: ToolRig;

const twoPagePdf = (label: string) => blankPdf(label, 2);
const journalEntries = () => rig.journal();

beforeAll(async () => {
  rig = await startToolRig();
});
afterAll(() => rig?.close());

const openRotate = (files: Record<string, string>, fixture: object = {}): Promise<Page> =>
  rig.open('/rotate', 'rotate-submit', files, fixture);

/** The stored files' ids by name. */
const storedIds = (page: Page) =>
  page.evaluate(async () => {
    const db = await new Promise<IDBDatabase>((resolve, reject) => {
      const open = indexedDB.open('tarnwell-pdf-files');
      open.onsuccess = () => resolve(open.result);
      open.onerror = () => reject(open.error);
    });
    const records = await new Promise<Array<Record<string, unknown>>>((resolve, reject) => {
      const request = db.transaction('files').objectStore('files').getAll();
      request.onsuccess = () => resolve(request.result as Array<Record<string, unknown>>);
      request.onerror = () => reject(request.error);
    });
    db.close();
    return Object.fromEntries(records.map((record) => [String(record.name), String(record.id)]));
  });

describe('Rotate at "/rotate" against the stand-in', () => {
  it('rotates two PDFs into second versions, downloads them as one archive, and undoes', async () => {
    const page = await openRotate({
      '/home/u/a.pdf': await twoPagePdf('a'),
      '/home/u/b.pdf': await twoPagePdf('b'),
    });
    const before = journalEntries().length;
    const run = page.getByTestId('rotate-submit');
    await page.waitForFunction(() => {
      const button = document.querySelector<HTMLButtonElement>('[data-testid="rotate-submit"]');
      return button?.textContent === 'Rotate (2 files)' && !button.disabled;
    });
    await page.getByRole('button', { name: 'Rotate Clockwise' }).click();
    await run.click();
    await page.getByTestId('review-download').waitFor();

    const posts = journalEntries()
      .slice(before)
      .filter((entry) => entry.method === 'POST' && entry.path === ROTATE_PATH);
    expect(posts.map((post) => post.parts?.find((part) => part.name === 'fileInput')?.fileName)).toEqual([
      'a.pdf',
      'b.pdf',
    ]);
    for (const post of posts) {
      expect(post.parts?.find((part) => part.name === 'angle')?.value).toBe('90');
      expect(post.browserId).toBeTruthy();
    }
    await expect.poll(() => storedLeaves(page)).toEqual(['a.pdf v2', 'b.pdf v2']);

    const [download] = await Promise.all([
      page.waitForEvent('download'),
      page.getByTestId('review-download').click(),
    ]);
    expect(download.suggestedFilename()).toBe('rotate_results.zip');
    const zipPath = join(rig.folder, 'results.zip');
    await download.saveAs(zipPath);
    const zip = await JSZip.loadAsync(readFileSync(zipPath));
    expect(Object.keys(zip.files).sort()).toEqual(['a.pdf', 'b.pdf']);

    await page.getByTestId('review-undo').click();
    await page.getByTestId('review-step').waitFor({ state: 'detached' });
    await expect.poll(() => storedLeaves(page)).toEqual(['a.pdf v1', 'b.pdf v1']);
    await page.context().close();
  }, 120_000);

  it('marks the one file a 422 names and changes nothing else', async () => {
    const page = await openRotate({
      '/home/u/a.pdf': await twoPagePdf('a'),
      '/home/u/b.pdf': await twoPagePdf('b'),
    });
    await expect.poll(() => storedLeaves(page)).toEqual(['a.pdf v1', 'b.pdf v1']);
    const byName = await storedIds(page);
    rig.setFixture({
      replies: {
        [ROTATE_PATH]: [
          { kind: 'echo' },
          { kind: 'status', status: 422, json: { message: 'bad file', errorFileIds: [byName['b.pdf']] } },
        ],
      },
    });
    await page.getByTestId('rotate-submit').click();
    await page.getByTestId('review-download').waitFor();
    await expect.poll(() => storedLeaves(page)).toEqual(['a.pdf v2', 'b.pdf v1']);
    expect(await page.getByTestId('result-name').textContent()).toBe('a.pdf');
    await page.context().close();
  }, 120_000);

  it('says why it cannot run when the server has switched Rotate off', async () => {
    const page = await openRotate(
      { '/home/u/a.pdf': await twoPagePdf('a') },
      { endpointEnabled: { 'rotate-pdf': false } },
    );
    // One reason per disabled button: its styled tooltip, and the same text as its description.
    await page.waitForFunction(() => {
      const button = document.querySelector<HTMLButtonElement>('[data-testid="rotate-submit"]');
      const described = button?.getAttribute('aria-describedby');
      return (
        button?.title === '' &&
        described != null &&
        document.getElementById(described)?.textContent === 'This tool is unavailable on your server.'
      );
    });
    expect(await page.getByTestId('rotate-submit').isDisabled()).toBe(true);
    await page.context().close();
  }, 60_000);
});
