import { existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import { PDFDocument } from 'pdf-lib';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';

import { openPage, startSession, type Session } from './support/browser';
import { standinBinary, startStandin, type StandinServer } from './support/standinServer';
import { storedLeaves } from './support/storedLeaves';

const SECRET = 'chromium-secret-3';
const binary = standinBinary();
let session: Session;
let standin: StandinServer;
let folder: string;
let fixtures: string;
let journal: string;

interface JournalEntry {
  method: string;
  path: string;
  parts?: Array<{ name: string; fileName: string | null; value?: string }>;
}

function posts(suffix: string): JournalEntry[] {
  if (!existsSync(journal)) return [];
  return readFileSync(journal, 'utf8')
    .split('\n')
    .filter((line) => line.trim() !== '')
    .map((line) => JSON.parse(line) as JournalEntry)
    .filter((entry) => entry.method === 'POST' && entry.path.endsWith(suffix));
}

async function onePagePdf(): Promise<string> {
  const document = await PDFDocument.create();
  document.addPage([200, 200]);
  return Buffer.from(await document.save()).toString('base64');
}

const PNG =
  'iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8DwHwAFBQIAX8jx0gAAAABJRU5ErkJggg==';

beforeAll(async () => {
  // Without the stand-in these checks would prove nothing: fail, never skip.
  if (!binary) throw new Error('The stand-in server binary is missing; build it or set VQ_STANDIN_BINARY');
  session = await startSession();
  folder = mkdtempSync(join(tmpdir(), 'vq-automation-'));
  fixtures = join(folder, 'fixtures.json');
  journal = join(folder, 'journal.jsonl');
  writeFileSync(fixtures, '{}');
  standin = await startStandin(binary, new URL(session.baseUrl).origin, [], {
    VQ_STANDIN_FIXTURES: fixtures,
    VQ_STANDIN_JOURNAL: journal,
  });
});
afterAll(async () => {
  await standin?.close();
  await session?.close();
  if (folder) rmSync(folder, { recursive: true, force: true });
});

async function openAutomate(files: Record<string, string>, fixture: object = {}): Promise<Page> {
  writeFileSync(fixtures, JSON.stringify(fixture));
  const page = await openPage(session, {
    bridge: {
      responses: { start_backend: { value: 'Backend started' }, get_backend_port: { value: standin.port } },
      files,
      openedFiles: Object.keys(files),
    },
  });
  await page.goto(`${session.baseUrl}/automate`);
  await page.getByTestId('automation-selection').waitFor();
  return page;
}

const storedAutomations = (page: Page) =>
  page.evaluate(async () => {
    const db = await new Promise<IDBDatabase>((resolve, reject) => {
      const open = indexedDB.open('TarnwellPDF_Automations');
      open.onsuccess = () => resolve(open.result);
      open.onerror = () => reject(open.error);
    });
    const records = await new Promise<unknown[]>((resolve, reject) => {
      const request = db.transaction('automations').objectStore('automations').getAll();
      request.onsuccess = () => resolve(request.result as unknown[]);
      request.onerror = () => reject(request.error);
    });
    db.close();
    return JSON.stringify(records);
  });

async function chooseTool(page: Page, step: number, toolId: string) {
  await page.getByTestId('automation-tool-search').nth(step).fill(toolId);
  await page.locator(`[data-tool-choice="${toolId}"]`).click();
}

async function createLockChain(page: Page, name: string) {
  await page.getByTestId('automation-create-open').click();
  await page.getByTestId('automation-name').fill(name);
  await chooseTool(page, 0, 'sanitize');
  await chooseTool(page, 1, 'addPassword');
  // Both tools have forms: each waits for its settings.
  await expect.poll(() => page.getByTestId('automation-step-unconfigured').count()).toBe(2);
  expect(await page.getByTestId('automation-save').isDisabled()).toBe(true);
  expect(await page.getByTestId('automation-step-remove').count()).toBe(0);
  await page.getByTestId('automation-step-configure').nth(0).click();
  await page.getByTestId('automation-configure-save').click();
  await expect.poll(() => page.getByTestId('automation-step-unconfigured').count()).toBe(1);
  // Saved without a password, the encryption step still cannot run.
  await page.getByTestId('automation-step-configure').nth(1).click();
  await page.getByTestId('automation-configure-save').click();
  await expect.poll(() => page.getByTestId('automation-step-unconfigured').count()).toBe(1);
  await page.getByTestId('automation-step-configure').nth(1).click();
  await page.getByLabel('User password').fill(SECRET);
  await page.getByTestId('automation-configure-save').click();
  await page.getByTestId('automation-save').click();
  await page.locator(`[data-testid="automation-saved"][data-name="${name}"]`).waitFor();
}

describe('Automate at "/automate" against the stand-in', () => {
  it('saves a chain with a password, runs it after a reload, keeps no password in the record, and undoes', async () => {
    const page = await openAutomate({ '/home/u/report.pdf': await onePagePdf() });
    await expect.poll(() => storedLeaves(page)).toEqual(['report.pdf v1']);
    await createLockChain(page, 'Lock');
    expect(await storedAutomations(page)).not.toContain(SECRET);

    await page.reload();
    await page.getByTestId('automation-selection').waitFor();
    await page
      .locator('[data-testid="automation-saved"][data-name="Lock"] [data-testid="automation-saved-open"]')
      .click();
    const leaves = await storedLeaves(page);
    const before = posts('/security/add-password').length;
    await page.getByTestId('automation-run-button').click();
    await page.getByTestId('review-download').waitFor();
    const [locked] = posts('/security/add-password').slice(before);
    expect(locked?.parts?.find((part) => part.name === 'password')?.value).toBe(SECRET);
    // The reload opens the handed-over file again beside the restored one; the run takes the selected one.
    await expect
      .poll(async () => (await storedLeaves(page)).filter((leaf) => leaf === 'Lock_report.pdf v2'))
      .toHaveLength(1);
    expect(await storedLeaves(page)).toHaveLength(leaves.length);

    await page.getByTestId('review-undo').click();
    await expect.poll(() => storedLeaves(page)).toEqual(leaves);
    await page.context().close();
  }, 120_000);

  it('exports without the password, re-imports through the drop zone, and refuses an oversized file with a reason', async () => {
    const page = await openAutomate({ '/home/u/report.pdf': await onePagePdf() });
    await createLockChain(page, 'Share me');
    await page
      .locator('[data-testid="automation-saved"][data-name="Share me"] [data-testid="automation-saved-menu"]')
      .click();
    const [download] = await Promise.all([
      page.waitForEvent('download'),
      page.getByTestId('automation-export').click(),
    ]);
    expect(download.suggestedFilename()).toBe('Share me.automate.json');
    const exported = join(folder, 'exported.json');
    await download.saveAs(exported);
    const text = readFileSync(exported, 'utf8');
    expect(text).not.toContain(SECRET);
    expect(
      (JSON.parse(text) as { operations: Array<{ parameters: { password?: string } }> }).operations[1]
        ?.parameters.password,
    ).toBe('');

    await page.getByTestId('automation-create-menu').click();
    await page.getByTestId('automation-import').click();
    const input = page.locator('[data-testid="automation-import-drop"] input[type="file"]');
    await page.getByTestId('automation-import-text').fill('{"operations": []}');
    // Given by path: a buffer this size goes to the browser as base64 over the protocol,
    // which on a loaded machine outlasted the call's limit.
    const huge = join(folder, 'huge.json');
    writeFileSync(huge, Buffer.alloc(11 * 1024 * 1024, 32));
    await input.setInputFiles(huge);
    await page.getByTestId('automation-import-refused').waitFor();
    expect(await page.getByTestId('automation-import-refused').textContent()).toBe(
      'The file is larger than 10 MiB.',
    );
    expect(await page.getByTestId('automation-import-text').inputValue()).toBe('{"operations": []}');

    await input.setInputFiles({
      name: 'shared.json',
      mimeType: 'application/json',
      buffer: Buffer.from(text.replace('Share me', 'Imported lock')),
    });
    await page.getByTestId('automation-import-summary').waitFor();
    await page.getByTestId('automation-import-confirm').click();
    const imported = page.locator('[data-testid="automation-saved"][data-name="Imported lock"]');
    await imported.waitFor();
    await imported.getByTestId('automation-saved-menu').click();
    await page.getByTestId('automation-edit').click();
    // The shared file carried no password: the step asks for one again.
    await page.getByTestId('automation-step-unconfigured').waitFor();
    await page.context().close();
  }, 120_000);

  it('fails "Process Images" at its OCR step when OCR answers with a web page, changing nothing', async () => {
    const page = await openAutomate(
      { '/home/u/scan.png': PNG },
      {
        replies: {
          '/api/v1/convert/img/pdf': [{ kind: 'convert' }],
          '/api/v1/misc/ocr-pdf': [
            { kind: 'bytes', text: '<html><body>OCR engine missing</body></html>', type: 'text/html' },
          ],
        },
      },
    );
    await expect.poll(() => storedLeaves(page)).toEqual(['scan.png v1']);
    await page
      .locator(
        '[data-testid="automation-suggested"][data-name="Process Images"] [data-testid="automation-suggested-open"]',
      )
      .click();
    await page.getByTestId('automation-run-button').click();
    await page.getByTestId('review-error').waitFor();
    expect(await page.getByTestId('review-error').textContent()).toContain(
      'Automation step 2 failed: ocr operation failed: Response is not a valid PDF',
    );
    expect(await page.locator('[data-testid="automation-run-step"][data-status="error"]').count()).toBe(1);
    expect(await storedLeaves(page)).toEqual(['scan.png v1']);
    await page.context().close();
  }, 120_000);
});
