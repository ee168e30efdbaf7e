// Searching a long file in the real shell: 150 pages, the word on every third page (twice
// on page 150); Ctrl+F over the pages opens the search, the count reaches every match,
// Enter and ArrowUp step through them, a number typed into the result field jumps to
// that match's page, a new query replaces the old one's count, and Escape closes it all.
import assert from 'node:assert/strict';

import { By, Key } from 'selenium-webdriver';

import { viewerWith } from '../lib/annotate.js';
import { scenario } from '../lib/scenario.js';
import { pdfFromObjects } from '../lib/small-pdf.js';
import { waitFor } from '../lib/wait.js';

const PAGES = 150;

/** Page n says "Page n", and "needle" when n is a multiple of 3; page 150 says it twice. */
function longPdf() {
  const text = (n) => {
    const words = n === PAGES ? 'needle and needle' : n % 3 === 0 ? 'a needle here' : 'plain words';
    return `BT /F1 20 Tf 72 740 Td (Page ${n}) Tj 0 -40 Td (${words}) Tj ET`;
  };
  const pages = Array.from({ length: PAGES }, (_, index) => index + 1);
  // Objects: catalog, pages, font, then each page and its content.
  return pdfFromObjects([
    '<< /Type /Catalog /Pages 2 0 R >>',
    `<< /Type /Pages /Kids [${pages.map((n) => `${2 + 2 * n} 0 R`).join(' ')}] /Count ${PAGES} >>`,
    '<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>',
    ...pages.flatMap((n) => [
      `<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 3 0 R >> >> /Contents ${3 + 2 * n} 0 R >>`,
      `<< /Length ${text(n).length} >>\nstream\n${text(n)}\nendstream`,
    ]),
  ]);
}

const COUNT = `return document.querySelector('[data-testid="viewer-search-count"]')?.textContent ?? null;`;
const RESULT = `return document.querySelector('input[aria-label="Result number"]')?.value ?? null;`;
const PAGE = `return document.querySelector('input[aria-label="Page number"]')?.value ?? null;`;

scenario('a long file is searched, stepped through and searched again', {}, async (sandbox) => {
  const app = await viewerWith(sandbox, 'long.pdf', longPdf());
  const scroller = await app.driver.findElement(By.css('[data-testid="viewer-scroller"]'));
  await waitFor('the page count', () =>
    app.inPage(
      `return document.querySelector('[data-testid="viewer-page-count"]')?.textContent === '/ ${PAGES}';`,
    ),
  );

  await app.driver.actions().move({ origin: scroller }).perform();
  await app.driver.actions().keyDown(Key.CONTROL).sendKeys('f').keyUp(Key.CONTROL).perform();
  const field = await app.driver.findElement(By.css('input[aria-label="Search in document"]'));
  await waitFor('the search field focused', () =>
    app.inPage(`return document.activeElement?.getAttribute('aria-label') === 'Search in document';`),
  );
  await field.sendKeys('needle');
  // 49 pages with one match and page 150 with two.
  await waitFor('every match counted', async () => (await app.inPage(COUNT)) === 'of 51', {
    timeoutMs: 60000,
  });
  await waitFor('the first match active on page 3', async () => (await app.inPage(PAGE)) === '3');
  assert.equal(await app.inPage(RESULT), '1');

  await field.sendKeys(Key.ENTER);
  await waitFor('the second match on page 6', async () => (await app.inPage(PAGE)) === '6');
  await field.sendKeys(Key.ARROW_UP);
  await waitFor('back to page 3', async () => (await app.inPage(PAGE)) === '3');

  // Match 50 is page 150's first.
  const result = await app.driver.findElement(By.css('input[aria-label="Result number"]'));
  await result.sendKeys(Key.BACK_SPACE, Key.BACK_SPACE, '50', Key.ENTER);
  await waitFor('match 50 on page 150', async () => (await app.inPage(PAGE)) === String(PAGES));

  await field.sendKeys(Key.BACK_SPACE.repeat('needle'.length), 'Page 14');
  // "Page 14" and "Page 140" to "Page 149".
  await waitFor('the new query counted alone', async () => (await app.inPage(COUNT)) === 'of 11', {
    timeoutMs: 60000,
  });

  await field.sendKeys(Key.ESCAPE);
  await waitFor('the search closed', async () => (await app.inPage(COUNT)) === null);
});
