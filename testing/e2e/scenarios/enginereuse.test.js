// The viewer's engine is started once per application: a file open in the viewer, then
// the page editor, then the viewer again draws the page anew without the engine's
// loading text showing a second time. The file's page facts and thumbnail come from that
// same engine, and so do the bookmarks sidebar's outline and the page editor's
// thumbnails: none of them starts a PDFium in the page, nor compiles one for a worker of
// its own.
import assert from 'node:assert/strict';

import { viewerWith } from '../lib/annotate.js';
import { STORED_RECORDS } from '../lib/open-files.js';
import { CLICK } from '../lib/page-actions.js';
import { scenario } from '../lib/scenario.js';
import { numberedPagesPdf } from '../lib/small-pdf.js';
import { waitFor } from '../lib/wait.js';

const PAGES = 12;
const CHAPTERS = [
  { title: 'Opening', page: 1 },
  { title: 'Findings', page: 7 },
];

// Notes every appearance of the engine's loading text from now on, however briefly it shows.
const WATCH_ENGINE_TEXT = `
  window.__engineTextSeen = 0;
  const check = () => {
    if (document.body.textContent.includes('Loading PDF Engine')) window.__engineTextSeen += 1;
  };
  new MutationObserver(check).observe(document.body, { childList: true, subtree: true, characterData: true });
  return true;`;

const PDFIUM_STARTS = `return ['vq-viewer:engine', 'vq-pdfium:page-engine', 'vq-pdfium:compile']
  .map((name) => performance.getEntriesByName(name).length);`;
const BOOKMARKS = `return [...document.querySelectorAll('[data-sidebar="bookmarks"] [data-bookmark-id]')]
  .map((item) => item.textContent);`;

const PAGE_ONE_DRAWN = `return Boolean(document.querySelector('.vq-page[data-page-index="0"] [data-rendered]'));`;

scenario('switching viewer, page editor and viewer again starts the engine once', {}, async (sandbox) => {
  const app = await viewerWith(sandbox, 'report.pdf', numberedPagesPdf(PAGES, { chapters: CHAPTERS }));
  assert.ok(await app.inPage(WATCH_ENGINE_TEXT));
  await waitFor('the file stored with its thumbnail', () =>
    app.inPage(
      `return (await ${STORED_RECORDS}).some((record) => record.thumbnail?.startsWith('data:image/'));`,
    ),
  );
  assert.deepEqual(
    await app.inPage(PDFIUM_STARTS),
    [1, 0, 0],
    "one engine, the viewer's, read the file for the viewer and for its thumbnail",
  );
  await waitFor('the Bookmarks button', () => app.inPage(CLICK, 'button[aria-label="Bookmarks"]'));
  await waitFor('the outline in the bookmarks sidebar', async () => {
    const items = await app.inPage(BOOKMARKS);
    return items.length === 2 && items[0].startsWith('Opening') && items[1].startsWith('Findings');
  });
  assert.deepEqual(
    await app.inPage(PDFIUM_STARTS),
    [1, 0, 0],
    "the outline was read by another PDFium than the viewer's",
  );

  await waitFor('the Multi-Tool entry to open the page editor', () =>
    app.inPage(CLICK, '[data-tool-id="multiTool"] .vq-tool-button'),
  );
  await waitFor(
    `${PAGES} page tiles`,
    async () => (await app.inPage(`return document.querySelectorAll('[data-page-id]').length;`)) === PAGES,
    { timeoutMs: 60000 },
  );
  await waitFor(
    'the tiles to show their pictures',
    async () => (await app.inPage(`return document.querySelectorAll('[data-page-id] img').length;`)) > 0,
    { timeoutMs: 60000 },
  );
  assert.deepEqual(
    await app.inPage(PDFIUM_STARTS),
    [1, 0, 0],
    "the page editor's thumbnails were drawn by another PDFium than the viewer's",
  );

  await waitFor('the file shown in the viewer again', () =>
    app.inPage(CLICK, '.vq-library-row button[aria-label="Show in viewer"]'),
  );
  await waitFor('page 1 drawn again', () => app.inPage(PAGE_ONE_DRAWN), { timeoutMs: 60000 });
  assert.equal(
    await app.inPage('return window.__engineTextSeen;'),
    0,
    'the engine loading text showed again on the way back to the viewer',
  );
});
