import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';

import { PDFDocument } from 'pdf-lib';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';

import { openFileEntries } from './support/openFiles';
import { storedFileRecords } from './support/storedFiles';
import { blankPdf, runWhenReady, startToolRig, type ToolRig } from './support/toolRig';

// The store is written a moment after each change; a loaded machine takes longer.
const SETTLED = { timeout: 20_000 };

let rig: ToolRig;
beforeAll(async () => {
  rig = await startToolRig();
});
afterAll(() => rig?.close());

const FIXTURES = fileURLToPath(new URL('../../testing/fixtures/pdf/', import.meta.url));

const leaves = async (page: Page) =>
  (await storedFileRecords(page))
    .filter((record) => record.isLeaf)
    .map((record) => `${record.name} v${record.versionNumber} [${record.tools.join(',')}]`)
    .sort();

const workbench = (page: Page) =>
  page.evaluate(() => document.querySelector<HTMLElement>('[data-workbench]')?.dataset.workbench ?? null);

describe('Rotate in the real page', () => {
  it('turns clockwise thrice into 270 for each file, one history entry each, and Undo brings both back', async () => {
    const page = await rig.open('/rotate', 'rotate-submit', {
      '/home/u/a.pdf': await blankPdf('a'),
      '/home/u/b.pdf': await blankPdf('b'),
    });
    const from = rig.journal().length;
    for (let turn = 0; turn < 3; turn += 1) {
      await page.getByRole('button', { name: 'Rotate Clockwise' }).click();
    }
    await runWhenReady(page, 'rotate-submit', 'Rotate (2 files)');
    await page.getByTestId('review-download').waitFor();
    const angles = rig
      .posts('/api/v1/general/rotate-pdf', from)
      .map((post) => post.parts?.find((part) => part.name === 'angle')?.value);
    expect(angles).toEqual(['270', '270']);
    await expect.poll(() => leaves(page), SETTLED).toEqual(['a.pdf v2 [rotate]', 'b.pdf v2 [rotate]']);

    await page.getByTestId('review-undo').click();
    await expect.poll(() => leaves(page), SETTLED).toEqual(['a.pdf v1 []', 'b.pdf v1 []']);
    await page.context().close();
  }, 120_000);
});

describe('a per-file run of many files in the real page', () => {
  it('counts up to the last file, stores each output once and marks every input as an older version', async () => {
    const count = 12;
    const files: Record<string, string> = {};
    for (let index = 0; index < count; index += 1)
      files[`/home/u/p${index}.pdf`] = await blankPdf(`p${index}`);
    const page = await rig.open('/rotate', 'rotate-submit', files);
    await expect.poll(() => storedFileRecords(page).then((records) => records.length), SETTLED).toBe(count);
    await page.evaluate(() => {
      const shown: string[] = [];
      (window as unknown as { __vqRunStatus: string[] }).__vqRunStatus = shown;
      new MutationObserver(() => {
        const text = document.querySelector('[data-testid="run-status"]')?.textContent;
        if (text && text !== shown.at(-1)) shown.push(text);
      }).observe(document.body, { childList: true, subtree: true, characterData: true });
    });
    await runWhenReady(page, 'rotate-submit', `Rotate (${count} files)`);
    await page.getByTestId('review-download').waitFor();

    const shown = await page.evaluate(() => (window as unknown as { __vqRunStatus: string[] }).__vqRunStatus);
    const counters = shown.flatMap((text) => {
      const match = /^Processing p\d+\.pdf \((\d+)\/12\)$/.exec(text);
      return match ? [Number(match[1])] : [];
    });
    expect(counters.length, shown.join(' | ')).toBeGreaterThan(0);
    expect(counters, shown.join(' | ')).toEqual([...counters].sort((a, b) => a - b));
    expect(shown).toContain(`Processing p${count - 1}.pdf (${count}/${count})`);

    await expect
      .poll(async () => {
        const records = await storedFileRecords(page);
        return Array.from({ length: count }, (_, index) =>
          records
            .filter((record) => record.name === `p${index}.pdf`)
            .map((record) => `v${record.versionNumber}${record.isLeaf ? ' leaf' : ''}`)
            .sort()
            .join(','),
        );
      }, SETTLED)
      .toEqual(Array.from({ length: count }, () => 'v1,v2 leaf'));
    await page.context().close();
  }, 180_000);
});

const AUTO_ROTATE = '/api/v1/misc/auto-rotate-pdf';
const report = (firstApplies: boolean) => ({
  kind: 'bytes',
  type: 'application/json',
  text: JSON.stringify({
    totalPages: 2,
    pagesToRotate: firstApplies ? 1 : 0,
    pages: [
      {
        pageNumber: 1,
        apply: firstApplies,
        correction: firstApplies ? 90 : 0,
        currentRotation: 0,
        method: 'text',
        confidence: 87.5,
      },
      {
        pageNumber: 2,
        apply: false,
        correction: 0,
        currentRotation: 0,
        method: 'osd',
        confidence: 3,
        note: 'belowThreshold',
      },
    ],
  }),
});

describe('Auto Rotate in the real page', () => {
  it.each([
    ['turns only the page the report names', true, 'scan_auto_rotated.pdf', [90, 0]],
    ['gives the input back as a version when nothing needs turning', false, 'scan.pdf', [0, 0]],
  ])(
    '%s',
    async (_name, firstApplies, outputName, rotations) => {
      const page = await rig.open(
        '/auto-rotate',
        'autoRotate-submit',
        { '/home/u/scan.pdf': await blankPdf('scan') },
        { replies: { [AUTO_ROTATE]: [report(firstApplies)] } },
      );
      const from = rig.journal().length;
      await runWhenReady(page, 'autoRotate-submit');
      await page.getByTestId('auto-rotate-report').waitFor();
      const [post] = rig.posts(AUTO_ROTATE, from);
      expect(post?.parts?.find((part) => part.name === 'dryRun')?.value).toBe('true');

      await expect
        .poll(async () => (await leaves(page)).join(), SETTLED)
        .toBe(`${outputName} v2 [autoRotate]`);
      const leaf = (await storedFileRecords(page)).find((record) => record.isLeaf)!;
      const document = await PDFDocument.load(leaf.bytes);
      expect(document.getPages().map((pdfPage) => pdfPage.getRotation().angle)).toEqual(rotations);
      await page.context().close();
    },
    120_000,
  );
});

describe('security, review and conversion tools in the real page', () => {
  it('says so when compression gained nothing', async () => {
    // The stand-in echoes its input: the output is no smaller.
    const page = await rig.open('/compress', 'compress-submit', { '/home/u/big.pdf': await blankPdf('big') });
    await runWhenReady(page, 'compress-submit');
    await page.getByTestId('compress-notice').waitFor();
    await page.context().close();
  }, 120_000);

  it('converts three DOCX with one request each into three PDFs shown in the file editor', async () => {
    const docx = Buffer.from('PK\u0003\u0004 a stand-in document').toString('base64');
    const page = await rig.open(
      '/convert',
      'convert-submit',
      { '/home/u/a.docx': docx, '/home/u/b.docx': docx, '/home/u/q1.report.docx': docx },
      { replies: { '/api/v1/convert/file/pdf': [{ kind: 'convert' }] } },
    );
    const from = rig.journal().length;
    await runWhenReady(page, 'convert-submit');
    await page.getByTestId('review-step').waitFor();
    const posts = rig.posts('/api/v1/convert/file/pdf', from);
    expect(
      posts.map((post) =>
        post.parts?.filter((part) => part.name === 'fileInput').map((part) => part.fileName),
      ),
    ).toEqual([['a.docx'], ['b.docx'], ['q1.report.docx']]);
    await expect
      .poll(async () => (await openFileEntries(page)).map((entry) => entry.name), SETTLED)
      .toEqual(['a.pdf', 'b.pdf', 'q1.report.pdf']);
    await expect.poll(() => workbench(page), SETTLED).toBe('fileEditor');
    await page.context().close();
  }, 120_000);

  it('reports two files as one list in "response.json"', async () => {
    const info = (title: string) => ({
      kind: 'bytes',
      type: 'application/json',
      text: JSON.stringify({ Metadata: { Title: title }, BasicInfo: { Pages: 2 } }),
    });
    const page = await rig.open(
      '/get-info-on-pdf',
      'getPdfInfo-submit',
      { '/home/u/a.pdf': await blankPdf('a'), '/home/u/b.pdf': await blankPdf('b') },
      { replies: { '/api/v1/security/get-info-on-pdf': [info('first'), info('<b>second</b>')] } },
    );
    await runWhenReady(page, 'getPdfInfo-submit');
    const [download] = await Promise.all([
      page.waitForEvent('download'),
      page.getByTestId('review-download').click(),
    ]);
    expect(download.suggestedFilename()).toBe('response.json');
    const saved = join(rig.folder, 'response.json');
    await download.saveAs(saved);
    expect(JSON.parse(readFileSync(saved, 'utf8'))).toEqual([
      { Metadata: { Title: 'first' }, BasicInfo: { Pages: 2 } },
      { Metadata: { Title: '<b>second</b>' }, BasicInfo: { Pages: 2 } },
    ]);
    expect(await page.locator('[data-testid="info-report"] b').count()).toBe(0);
    await page.context().close();
  }, 120_000);

  it("fills the permission boxes from the file's own restrictions and sends them", async () => {
    // No user password; printing, changes and extraction restricted, accessibility left open.
    const restricted = readFileSync(join(FIXTURES, 'owner-restricted.pdf')).toString('base64');
    const page = await rig.open('/change-permissions', 'changePermissions-submit', {
      '/home/u/restricted.pdf': restricted,
    });
    const checked = () =>
      page.evaluate(() =>
        Array.from(document.querySelectorAll<HTMLInputElement>('input[type="checkbox"]'))
          .filter((box) => box.checked)
          .map((box) => box.labels?.[0]?.textContent ?? ''),
      );
    const restrictions = [
      'Prevent assembly of document',
      'Prevent content extraction',
      'Prevent filling in form',
      'Prevent modification',
      'Prevent annotation modification',
      'Prevent printing',
      'Prevent printing different formats',
    ];
    await expect.poll(checked, SETTLED).toEqual(restrictions);

    const from = rig.journal().length;
    await runWhenReady(page, 'changePermissions-submit');
    await page.getByTestId('review-step').waitFor();
    const [post] = rig.posts('/api/v1/security/add-password', from);
    const sent = Object.fromEntries(
      (post?.parts ?? [])
        .filter((part) => part.name.startsWith('prevent'))
        .map((part) => [part.name, part.value]),
    );
    expect(sent).toMatchObject({
      preventExtractForAccessibility: 'false',
      preventPrinting: 'true',
      preventModify: 'true',
    });
    await page.context().close();
  }, 120_000);
});
