// Convert in the real page against the stand-in, when files fail one at a time: PDF to
// PDF/A goes per file, so one refused file leaves the others converted as new versions of
// their own inputs and only the refused one marked; when every file fails, the run says so.
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';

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
