import { PDFDocument, PDFName, PDFString } from 'pdf-lib';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';

import { openFileEntries } from './support/openFiles';
import { runWhenReady, startToolRig, type ToolRig } from './support/toolRig';

// The store is written a moment after each change; a loaded machine takes longer.
const SETTLED = { timeout: 20_000 };

let rig: ToolRig;
beforeAll(async () => {
  rig = await startToolRig();
});
afterAll(() => rig?.close());

const fieldsOf = (parts: Array<{ name: string; value?: string }> | undefined) =>
  Object.fromEntries(
    (parts ?? []).filter((part) => part.value !== undefined).map((part) => [part.name, part.value]),
  );

/** A one-page PDF whose information dictionary holds exactly `info`. */
async function pdfWithInfo(info: Record<string, string>): Promise<string> {
  const document = await PDFDocument.create({ updateMetadata: false });
  document.addPage([300, 400]);
  const dict = document.context.obj({});
  for (const [key, value] of Object.entries(info)) dict.set(PDFName.of(key), PDFString.of(value));
  document.context.trailerInfo.Info = document.context.register(dict);
  return Buffer.from(await document.save()).toString('base64');
}

describe('metadata and OCR in the real page', () => {
  it('sends a zoned date as the same instant in local time, with a custom entry renumbered', async () => {
    const page = await rig.open('/change-metadata', 'changeMetadata-submit', {
      '/home/u/zoned.pdf': await pdfWithInfo({
        Title: 'Quarterly',
        CreationDate: "D:20240305140709+05'30'",
        Dept: 'Sales',
      }),
    });
    await expect.poll(() => page.getByLabel('Title').first().inputValue(), SETTLED).toBe('Quarterly');
    const from = rig.journal().length;
    await runWhenReady(page, 'changeMetadata-submit');
    await page.getByTestId('review-step').waitFor();
    const [post] = rig.posts('/api/v1/misc/update-metadata', from);
    const sent = fieldsOf(post?.parts);
    // 14:07:09 at +05:30 is 08:37:09 UTC, written in the page's own time zone.
    const local = await page.evaluate(() => {
      const date = new Date(Date.UTC(2024, 2, 5, 8, 37, 9));
      const two = (value: number) => String(value).padStart(2, '0');
      return `${date.getFullYear()}/${two(date.getMonth() + 1)}/${two(date.getDate())} ${two(date.getHours())}:${two(date.getMinutes())}:${two(date.getSeconds())}`;
    });
    expect(sent).toMatchObject({
      title: 'Quarterly',
      creationDate: local,
      'allRequestParams[customKey1]': 'Dept',
      'allRequestParams[customValue1]': 'Sales',
    });
    await page.context().close();
  }, 120_000);

  it('shows the installation hint when the server has no OCR tools', async () => {
    const page = await rig.open(
      '/ocr',
      'ocr-submit',
      { '/home/u/scan.pdf': await pdfWithInfo({ Title: 'scan' }) },
      {
        replies: {
          '/api/v1/misc/ocr-pdf': [
            {
              kind: 'bytes',
              type: 'text/html',
              text: '<html><body><h1>Error</h1><p>OCR tools are not installed</p></body></html>',
            },
          ],
        },
      },
    );
    await runWhenReady(page, 'ocr-submit');
    await page.getByText('are not installed on the server', { exact: false }).first().waitFor();
    expect((await openFileEntries(page)).map((entry) => entry.name)).toEqual(['scan.pdf']);
    await page.context().close();
  }, 120_000);

  it('keeps the text file beside the searchable PDF when a sidecar is asked for', async () => {
    const page = await rig.open(
      '/ocr',
      'ocr-submit',
      { '/home/u/scan.pdf': await pdfWithInfo({ Title: 'scan' }) },
      { replies: { '/api/v1/misc/ocr-pdf': [{ kind: 'ocr' }] } },
    );
    await page.getByText('Advanced', { exact: true }).click();
    await page.getByLabel('Create a text file').check();
    const from = rig.journal().length;
    await runWhenReady(page, 'ocr-submit');
    await expect
      .poll(async () => (await openFileEntries(page)).map((entry) => entry.name).sort(), SETTLED)
      .toEqual(['scan.pdf', 'scan.txt']);
    const [post] = rig.posts('/api/v1/misc/ocr-pdf', from);
    expect(fieldsOf(post?.parts)).toMatchObject({ sidecar: 'true' });
    await page.context().close();
  }, 120_000);
});

describe('attachments in the real page', () => {
  it('saves renames, deletions and additions one call each when the batch call is missing, and extracts all', async () => {
    const listing = (entries: object[]) => ({
      kind: 'bytes',
      type: 'application/json',
      text: JSON.stringify(entries),
    });
    const page = await rig.open(
      '/add-attachments',
      'attachments-save',
      { '/home/u/report.pdf': await pdfWithInfo({ Title: 'report' }) },
      {
        replies: {
          '/api/v1/misc/list-attachments': [
            listing([
              { filename: 'notes.txt', size: 5 },
              { filename: 'old/plan.txt', size: 7 },
            ]),
            listing([
              { filename: 'minutes.txt', size: 5 },
              { filename: 'extra.csv', size: 4 },
            ]),
          ],
          '/api/v1/misc/batch-process-attachments': [
            { kind: 'status', status: 404, json: { message: 'No such call' } },
          ],
          '/api/v1/misc/extract-attachments': [{ kind: 'zipEntries', entries: [['minutes.txt', 'hello']] }],
        },
      },
    );
    const rows = page.getByTestId('attachment-row');
    await expect.poll(() => rows.count(), SETTLED).toBe(2);
    await rows.nth(0).getByRole('textbox', { name: 'Attachment name' }).fill('minutes.txt');
    await rows.nth(1).getByRole('button', { name: 'Delete' }).click();
    const [chooser] = await Promise.all([
      page.waitForEvent('filechooser'),
      page.getByTestId('tool-flow').getByRole('button', { name: 'Add files' }).click(),
    ]);
    await chooser.setFiles({ name: 'extra.csv', mimeType: 'text/csv', buffer: Buffer.from('a,b\n') });

    const from = rig.journal().length;
    await page.getByTestId('attachments-save').click();
    // The saved file is added and selected; its own attachments are listed again.
    await expect
      .poll(() => rows.evaluateAll((found) => found.map((row) => row.querySelector('input')?.value)), SETTLED)
      .toEqual(['minutes.txt', 'extra.csv']);
    const calls = rig
      .journal()
      .slice(from)
      .filter((entry) => entry.method === 'POST' && entry.path !== '/api/v1/misc/list-attachments')
      .map((entry) => ({
        path: entry.path.replace('/api/v1/misc/', ''),
        ...fieldsOf(entry.parts),
        files: entry.parts
          ?.filter((part) => part.fileName !== null)
          .map((part) => `${part.name}:${part.fileName}`),
      }));
    expect(calls).toMatchObject([
      { path: 'batch-process-attachments' },
      {
        path: 'rename-attachment',
        attachmentName: 'notes.txt',
        newName: 'minutes.txt',
        files: ['fileInput:report.pdf'],
      },
      { path: 'delete-attachment', attachmentName: 'old/plan.txt', files: ['fileInput:report.pdf'] },
      { path: 'add-attachments', files: ['fileInput:report.pdf', 'attachments:extra.csv'] },
    ]);
    expect(calls).toHaveLength(4);

    const [download] = await Promise.all([
      page.waitForEvent('download'),
      page.getByTestId('attachments-extract-all').click(),
    ]);
    expect(download.suggestedFilename()).toBe('report_attachments.zip');
    await page.context().close();
  }, 120_000);
});
