import { existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';

import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';

import { openPage, startSession, type Session } from './support/browser';
import { standinBinary, startStandin, type StandinServer } from './support/standinServer';
import { storedLeaves } from './support/storedLeaves';

const FORM_PDF = readFileSync(
  fileURLToPath(new URL('../../testing/fixtures/forms/application.pdf', import.meta.url)),
).toString('base64');
const binary = standinBinary();
let session: Session;
let standin: StandinServer;
let folder: string;
let fixtures: string;
let journal: string;

interface JournalEntry {
  method: string;
  path: string;
  parts?: Array<{ name: string; type: string; fileName: string | null; value?: string }>;
}

function posts(route: string): JournalEntry[] {
  if (!existsSync(journal)) return [];
  return readFileSync(journal, 'utf8')
    .split('\n')
    .filter((line) => line.trim() !== '')
    .map((line) => JSON.parse(line) as JournalEntry)
    .filter((entry) => entry.method === 'POST' && entry.path === `/api/v1/form/${route}`);
}

const part = (entry: JournalEntry | undefined, name: string) =>
  entry?.parts?.find((candidate) => candidate.name === name);

beforeAll(async () => {
  // Without the stand-in these checks would prove nothing: fail, never skip.
  if (!binary) throw new Error('The stand-in server binary is missing; build it or set VQ_STANDIN_BINARY');
  session = await startSession();
  folder = mkdtempSync(join(tmpdir(), 'vq-forms-'));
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

async function openTool(path: string, fixture: object = {}): Promise<Page> {
  writeFileSync(fixtures, JSON.stringify(fixture));
  const page = await openPage(session, {
    bridge: {
      responses: { start_backend: { value: 'Backend started' }, get_backend_port: { value: standin.port } },
      files: { '/home/u/application.pdf': FORM_PDF },
      openedFiles: ['/home/u/application.pdf'],
    },
  });
  await page.goto(`${session.baseUrl}${path}`);
  return page;
}

const editor = (page: Page) => page.getByTestId('form-editor');

describe('the Form Editor against the stand-in', () => {
  it('refuses a save without the required box, then sends the values and flatten and stores version 2', async () => {
    const page = await openTool('/form-fill');
    const name = page.locator('[data-testid="form-editor"] [data-field-name="applicant.name"] input');
    await name.waitFor();
    await name.fill('Ada Lovelace');
    await editor(page).getByRole('button', { name: 'Save', exact: true }).click();
    await expect
      .poll(() => editor(page).getByTestId('form-editor-error').textContent())
      .toBe('Please fill in all required fields');
    expect(
      await page
        .locator('[data-testid="form-editor"] [data-field-name="agree"] [role="alert"]')
        .textContent(),
    ).toBe('agree is required');
    expect(posts('fill')).toEqual([]);

    await page
      .locator('[data-testid="form-editor"] [data-field-name="agree"] input[type="checkbox"]')
      .check();
    await editor(page).getByLabel('Flatten after filling').check();
    await editor(page).getByRole('button', { name: 'Save', exact: true }).click();
    await expect.poll(() => storedLeaves(page), { timeout: 15_000 }).toEqual(['application.pdf v2']);
    const [fill] = posts('fill');
    expect(part(fill, 'data')?.type).toBe('application/json');
    expect(JSON.parse(part(fill, 'data')?.value ?? '{}')).toEqual({
      'applicant.name': 'Ada Lovelace',
      agree: 'Yes',
      city: '',
    });
    expect(part(fill, 'flatten')?.value).toBe('true');
    await expect
      .poll(() => editor(page).getByTestId('form-save-status').textContent(), { timeout: 15_000 })
      .toBe('All saved');
    expect(await editor(page).getByLabel('Flatten after filling').isChecked()).toBe(false);
    await page.context().close();
  }, 120_000);

  it('downloads the values as JSON here and as CSV and XLSX from the server', async () => {
    const page = await openTool('/form-fill');
    const name = page.locator('[data-testid="form-editor"] [data-field-name="applicant.name"] input');
    await name.waitFor();
    await name.fill('Grace, H.');
    const names: string[] = [];
    const contents: Record<string, Buffer> = {};
    for (const kind of ['JSON', 'CSV', 'XLSX']) {
      const [download] = await Promise.all([
        page.waitForEvent('download'),
        editor(page).getByRole('button', { name: kind, exact: true }).click(),
      ]);
      names.push(download.suggestedFilename());
      const saved = join(folder, download.suggestedFilename());
      await download.saveAs(saved);
      contents[kind] = readFileSync(saved);
    }
    expect(names.map((file) => file.replace(/\d+/, 'N'))).toEqual([
      'form-data-N.json',
      'form-data-N.csv',
      'form-data-N.xlsx',
    ]);
    expect(JSON.parse(contents.JSON!.toString('utf8'))).toEqual({
      'applicant.name': 'Grace, H.',
      agree: 'Off',
      city: '',
    });
    expect(contents.CSV!.toString('utf8')).toBe(
      'Field,Value\r\napplicant.name,"Grace, H."\r\nagree,Off\r\ncity,\r\n',
    );
    expect(contents.XLSX!.subarray(0, 2).toString('latin1')).toBe('PK');
    await page.context().close();
  }, 120_000);

  it('commits a deletion from the designer and lists what the server skipped, read across origins', async () => {
    const skipped = [{ operation: 'delete', target: 'city', reason: 'Field is locked' }];
    const page = await openTool('/form-fill', {
      replies: { '/api/v1/form/edit-fields': [{ kind: 'formEdit', skipped, total: 3 }] },
    });
    await page.locator('[data-testid="form-editor"] [data-field-name="applicant.name"] input').waitFor();
    await editor(page).getByText('Modify', { exact: true }).click();
    await page
      .locator('[data-testid="form-editor"] [data-field-name="city"]')
      .getByRole('button', { name: 'Delete' })
      .click();
    await editor(page).getByRole('button', { name: 'Save 1 change(s)' }).click();
    const notice = page.getByTestId('form-skipped-edits');
    await notice.waitFor();
    expect(await notice.innerText()).toMatch(
      /3 changes could not be applied:\s*city: Field is locked\s*2 more not listed\./,
    );
    const [edit] = posts('edit-fields');
    expect(part(edit, 'edits')?.type).toBe('application/json');
    expect(JSON.parse(part(edit, 'edits')?.value ?? '{}')).toEqual({ add: [], modify: [], delete: ['city'] });
    await expect.poll(() => storedLeaves(page), { timeout: 15_000 }).toEqual(['application.pdf v2']);
    await page.context().close();
  }, 120_000);
});

describe('Auto Form Detection against the stand-in', () => {
  it('shows the summary of the reply, and no results step when the reply has none', async () => {
    const page = await openTool('/auto-form-detection', {
      replies: {
        '/api/v1/form/form-detection/detect': [
          { kind: 'formDetect', summary: { total: 5, byType: { checkbox: 1, text: 4 }, pagesWithFields: 2 } },
          { kind: 'formDetect' },
        ],
      },
    });
    const run = page.getByTestId('autoFormDetection-submit');
    await page.getByText('Thorough').click();
    await page.waitForFunction(() => {
      const button = document.querySelector<HTMLButtonElement>('[data-testid="autoFormDetection-submit"]');
      return button !== null && !button.disabled;
    });
    await run.click();
    const results = page.getByTestId('detection-results');
    await results.waitFor();
    expect(await results.innerText()).toMatch(
      /5 fillable fields added\s*Text fields: 4\s*Checkboxes: 1\s*Across 2 pages\./i,
    );
    const [detect] = posts('form-detection/detect');
    expect(part(detect, 'confThreshold')?.value).toBe('0.18');
    expect(part(detect, 'applyToPdf')?.value).toBe('true');
    await expect.poll(() => storedLeaves(page), { timeout: 15_000 }).toEqual(['application_form.pdf v2']);

    await page.getByTestId('review-undo').click();
    await expect.poll(() => storedLeaves(page), { timeout: 15_000 }).toEqual(['application.pdf v1']);
    await run.click();
    await page.getByTestId('review-undo').waitFor();
    expect(await page.getByTestId('detection-results').count()).toBe(0);
    await page.context().close();
  }, 120_000);
});
