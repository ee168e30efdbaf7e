// Adding a bookmark in the real shell: an outline that holds a web link gets the new item
// appended in the page (nothing goes to the server), the stored version keeps the link,
// and the sidebar lists the new item last with the page it was added on.
import assert from 'node:assert/strict';
import { writeFileSync } from 'node:fs';
import path from 'node:path';

import { By } from 'selenium-webdriver';

import { CLICK_TEXT as CLICK } from '../lib/page-actions.js';
import { scenario } from '../lib/scenario.js';
import { pdfFromObjects } from '../lib/small-pdf.js';
import { waitFor } from '../lib/wait.js';
import { storedVersion } from '../lib/workbench.js';
import { handOver, launchWithStandin } from './toolSupport.js';

const ENDPOINT = '/api/v1/general/edit-table-of-contents';
const LINK = 'https://example.org/manual';

/** Two pages and an outline of a page item ("Intro", page 1) and a web link ("Website"). */
function outlinedPdf() {
  return pdfFromObjects([
    '<< /Type /Catalog /Pages 2 0 R /Outlines 5 0 R >>',
    '<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>',
    '<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 400] >>',
    '<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 400] >>',
    '<< /Type /Outlines /First 6 0 R /Last 7 0 R /Count 2 >>',
    '<< /Title (Intro) /Parent 5 0 R /Next 7 0 R /Dest [3 0 R /Fit] >>',
    `<< /Title (Website) /Parent 5 0 R /Prev 6 0 R /A << /S /URI /URI (${LINK}) >> >>`,
  ]);
}

const ITEMS = `return [...document.querySelectorAll('[data-sidebar="bookmarks"] [data-bookmark-id]')]
  .map((item) => item.textContent);`;

scenario('a bookmark added to an outline with a web link is appended in the page', {}, async (sandbox) => {
  const input = path.join(sandbox.root, 'outlined.pdf');
  writeFileSync(input, outlinedPdf());
  const { app, posts } = await launchWithStandin(sandbox);
  await handOver(sandbox, app, input);
  await waitFor('the page drawn', () =>
    app.inPage(`return Boolean(document.querySelector('.vq-page-canvas-host[data-rendered]'));`),
  );

  await waitFor('the Bookmarks button', () => app.inPage(CLICK, 'button[aria-label="Bookmarks"]', null));
  await waitFor('the two bookmarks', async () => {
    const items = await app.inPage(ITEMS);
    return items.length === 2 && items[0].startsWith('Intro') && items[1] === 'Website';
  });
  await waitFor('the add form', () => app.inPage(CLICK, 'button[aria-label="Add bookmark"]', null));
  const inputs = await waitFor('the title and page fields', async () => {
    const found = await app.driver.findElements(By.css('.vq-panel-form input'));
    return found.length === 2 ? found : null;
  });
  await inputs[0].sendKeys('Summary');
  // The page field starts at the page shown.
  assert.equal(await inputs[1].getAttribute('value'), '1');
  await waitFor('Save bookmark', () => app.inPage(CLICK, '.vq-panel-form button', 'Save bookmark'));

  const saved = (await storedVersion(app, 2)).toString('latin1');
  assert.ok(saved.includes(LINK), 'the web link is kept in the stored version');
  await waitFor('the new bookmark listed last', async () => {
    const items = await app.inPage(ITEMS);
    return items.length === 3 && items[1] === 'Website' && items[2] === 'SummaryPage 1';
  });
  assert.deepEqual(posts(ENDPOINT), []);
});
