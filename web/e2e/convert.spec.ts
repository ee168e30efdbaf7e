// Convert in the real page against the stand-in, when files fail one at a time: PDF to
// PDF/A goes per file, so one refused file leaves the others converted as new versions of
// their own inputs and only the refused one marked; when every file fails, the run says so.
// PDF to PDF/UA lists the images the server finds without a description and sends what is
// typed for them.
import { PDFDocument } from 'pdf-lib';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';

import { drawGreyPicture } from './support/greyPicture';
import { storedLeaves } from './support/storedLeaves';
import { blankPdf, runWhenReady, startToolRig, type ToolRig } from './support/toolRig';

const SETTLED = { timeout: 20_000 };
const PDFA_PATH = '/api/v1/convert/pdf/pdfa';

let rig: ToolRig;
beforeAll(async () => {
  rig = await startToolRig();
});
afterAll(() => rig?.close());

const refused = { kind: 'status', status: 500, json: { message: 'veraPDF could not read the file' } };

async function openThree(replies: object[]): Promise<Page> {
  const page = await rig.open(
    '/convert',
    'convert-submit',
    {
      '/home/u/a.pdf': await blankPdf('a'),
      '/home/u/b.pdf': await blankPdf('b'),
      '/home/u/c.pdf': await blankPdf('c'),
    },
    { replies: { [PDFA_PATH]: replies } },
  );
  await expect.poll(() => storedLeaves(page), SETTLED).toEqual(['a.pdf v1', 'b.pdf v1', 'c.pdf v1']);
  await page.getByTestId('convert-to').click();
  await page.getByRole('option', { name: /^PDF\/A/ }).click();
  return page;
}

/** Which of the three files' cards are marked as failed. */
const failedCards = async (page: Page) => {
  const texts = await page.evaluate(() =>
    [...document.querySelectorAll('[data-file-card][data-failed]')].map((card) => card.textContent ?? ''),
  );
  return ['a.pdf', 'b.pdf', 'c.pdf'].filter((name) => texts.some((text) => text.includes(name)));
};

describe('Convert with failing files', () => {
  it('versions the files that converted and marks only the one refused', async () => {
    const page = await openThree([{ kind: 'convert' }, refused, { kind: 'convert' }]);
    const from = rig.journal().length;
    await runWhenReady(page, 'convert-submit');
    await expect.poll(() => storedLeaves(page), SETTLED).toEqual(['a.pdf v2', 'b.pdf v1', 'c.pdf v2']);
    expect(
      rig
        .posts(PDFA_PATH, from)
        .map((post) => post.parts?.filter((part) => part.name === 'fileInput').map((part) => part.fileName)),
    ).toEqual([['a.pdf'], ['b.pdf'], ['c.pdf']]);
    await expect.poll(() => failedCards(page), SETTLED).toEqual(['b.pdf']);
    await page.context().close();
  }, 120_000);

  it("fails with the server's reason when every file is refused, and changes nothing", async () => {
    const page = await openThree([refused]);
    await runWhenReady(page, 'convert-submit');
    await page.getByText('veraPDF could not read the file').first().waitFor();
    expect(await storedLeaves(page)).toEqual(['a.pdf v1', 'b.pdf v1', 'c.pdf v1']);
    await page.context().close();
  }, 120_000);
});

/** Two pages, one grey picture on each, base64. */
async function picturesPdf(): Promise<string> {
  const document = await PDFDocument.create();
  for (let index = 0; index < 2; index += 1) {
    drawGreyPicture(document, document.addPage([300, 400]), { x: 20, y: 20, width: 80, height: 40 });
  }
  return Buffer.from(await document.save()).toString('base64');
}

describe('PDF/UA image descriptions', () => {
  const REPORT_PATH = '/api/v1/security/accessibility-report';
  const UA_PATH = '/api/v1/convert/pdf/ua';

  async function openForUa(files: Record<string, string>, fixture: object = {}): Promise<Page> {
    const page = await rig.open('/convert', 'convert-submit', files, fixture);
    const names = Object.keys(files).map((path) => `${path.split('/').pop()} v1`);
    await expect.poll(() => storedLeaves(page), SETTLED).toEqual(names);
    await page.getByTestId('convert-to').click();
    await page.getByRole('option', { name: /^PDF\/UA/ }).click();
    await page.locator('[data-step-title="Options"][data-collapsed="true"] button[aria-expanded]').click();
    return page;
  }

  it('lists the images the server names, one field each, and sends what is typed as alt text', async () => {
    const page = await openForUa({ '/home/u/pictures.pdf': await picturesPdf() });
    const from = rig.journal().length;
    await page.getByRole('button', { name: 'Find images needing a description' }).click();
    const fields = page.locator('[data-testid="convert-image-descriptions"] input[data-image-id]');
    await expect.poll(() => fields.count(), SETTLED).toBe(2);
    const ids = await fields.evaluateAll((inputs) =>
      inputs.map((input) => input.getAttribute('data-image-id')),
    );
    expect(ids.map((id) => id?.slice(0, 3))).toEqual(['p1-', 'p2-']);
    expect(
      rig
        .posts(REPORT_PATH, from)
        .map((post) => post.parts?.map((part) => [part.name, part.value ?? part.fileName])),
    ).toEqual([
      [
        ['profile', 'ua1'],
        ['fileInput', 'pictures.pdf'],
      ],
    ]);
    await fields.nth(0).fill('  A bar chart of sales  ');
    await fields.nth(1).fill('   ');
    await runWhenReady(page, 'convert-submit');
    await expect.poll(() => rig.posts(UA_PATH, from).length, SETTLED).toBe(1);
    const altText = rig.posts(UA_PATH, from)[0].parts?.find((part) => part.name === 'altText')?.value;
    expect(altText).toBe(`${ids[0]}=A bar chart of sales`);
    await page.context().close();
  }, 120_000);

  it('says when no image is missing a description, and when the images could not be listed', async () => {
    const page = await openForUa({ '/home/u/plain.pdf': await blankPdf('plain', 1) });
    await page.getByRole('button', { name: 'Find images needing a description' }).click();
    await page.getByText('No image is missing a description.').waitFor(SETTLED);
    rig.setFixture({ replies: { [REPORT_PATH]: [refused] } });
    await page.getByRole('button', { name: 'Find images needing a description' }).click();
    await page
      .getByText('The images could not be listed. Convert anyway and the response reports what is missing.')
      .waitFor(SETTLED);
    await page.context().close();
  }, 120_000);
});
