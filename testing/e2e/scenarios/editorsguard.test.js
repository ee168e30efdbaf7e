// The editors in the real shell, by mouse and keyboard: file cards reordered by a
// pointer drag; a page selected with its checkbox and deleted with the Delete key,
// brought back with Ctrl+Z; a file moved by its track handle; selected pages downloaded
// without saving; and the unsaved page edit saved through the question the Editor entry
// asks before it leaves the page editor.
import assert from 'node:assert/strict';
import { existsSync, writeFileSync } from 'node:fs';
import path from 'node:path';

import { By, Key } from 'selenium-webdriver';

import { runDirectly } from '../lib/app.js';
import { launchWithDownloads } from '../lib/downloads.js';
import { CLICK, CLICK_TEXT } from '../lib/page-actions.js';
import { scenario } from '../lib/scenario.js';
import { pdfFromObjects } from '../lib/small-pdf.js';
import { waitFor } from '../lib/wait.js';
import { STORED_LEAVES } from '../lib/workbench.js';

/** A PDF of `count` Letter pages without content. */
function blankPdf(count) {
  const kids = Array.from({ length: count }, (_, index) => `${index + 3} 0 R`).join(' ');
  return pdfFromObjects([
    '<< /Type /Catalog /Pages 2 0 R >>',
    `<< /Type /Pages /Kids [${kids}] /Count ${count} >>`,
    ...Array.from({ length: count }, () => '<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>'),
  ]);
}

const CARD_NAMES = `
  return Array.from(document.querySelectorAll('[data-file-card] .vq-fe-name'), (name) => name.textContent);`;

const TILES = `
  return Array.from(document.querySelectorAll('[data-lane-id]'), (lane) =>
    lane.getAttribute('aria-label') + ': ' +
    Array.from(lane.querySelectorAll('[data-page-id]'), (tile) => tile.dataset.sourcePage).join(' '));`;

const WORKBENCH = `return document.querySelector('[data-workbench]')?.getAttribute('data-workbench') ?? null;`;

scenario('file cards and pages edited by mouse and keyboard, saved on leaving', {}, async (sandbox) => {
  const files = [
    ['first.pdf', 3],
    ['second.pdf', 1],
  ].map(([name, count]) => {
    const file = path.join(sandbox.root, name);
    writeFileSync(file, blankPdf(count));
    return file;
  });

  const { app, downloads } = await launchWithDownloads(sandbox);
  const handed = await runDirectly(sandbox, files);
  assert.equal(handed.code, 0, handed.output);
  await waitFor('two file cards', async () => (await app.inPage(CARD_NAMES)).length === 2, {
    timeoutMs: 60_000,
  });
  assert.deepEqual(await app.inPage(CARD_NAMES), ['first.pdf', 'second.pdf']);

  // The first card dragged onto the second with real pointer events, released once the
  // second shows it takes the drop, as a user lets go when it lights up: a loaded machine
  // may not have measured the cards by the time a quick drag arrives.
  const element = (selector) =>
    waitFor(selector, async () => (await app.driver.findElements(By.css(selector)))[0] ?? null);
  const from = await element('[data-file-card]:nth-child(1) .vq-fe-thumb');
  const onto = await element('[data-file-card]:nth-child(2)');
  await app.driver
    .actions({ async: true })
    .move({ origin: from })
    .press()
    .move({ origin: from, x: 20, y: 5, duration: 100 })
    .move({ origin: onto, duration: 400 })
    .perform();
  let nudge = 2;
  await waitFor('the second card to light up under the dragged one', async () => {
    if (
      await app.inPage(`return Boolean(document.querySelector('[data-file-card]:nth-child(2)[data-over]'));`)
    )
      return true;
    nudge = -nudge;
    await app.driver.actions({ async: true }).move({ origin: onto, x: nudge, y: 0, duration: 50 }).perform();
    return false;
  });
  await app.driver.actions({ async: true }).release().perform();
  await waitFor(
    'the cards reordered',
    async () => (await app.inPage(CARD_NAMES)).join(' ') === 'second.pdf first.pdf',
  );

  await waitFor('the Multi-Tool entry to open the page editor', () =>
    app.inPage(CLICK, '[data-tool-id="multiTool"] .vq-tool-button'),
  );
  const lanes = async () => (await app.inPage(TILES)).join(' | ');
  await waitFor('a lane for each file', async () => (await lanes()) === 'second.pdf: 1 | first.pdf: 1 2 3');

  // Page 2 of first.pdf ticked with a real click, then the Delete key: the checkbox keeps the focus.
  // The tile's content mounts as it nears the view: the click is tried until the driver
  // can reach the box, and never again once it went through (a second would untick it).
  const tile = '[data-lane-id]:nth-of-type(2) [data-page-id]:nth-child(2)';
  let ticked = false;
  await waitFor('page 2 of first.pdf ticked', async () => {
    if (!ticked) {
      await (await element(`${tile} input[type="checkbox"]`)).click();
      ticked = true;
    }
    return app.inPage(`return !!document.querySelector(args[0] + '[data-selected]');`, tile);
  });
  await app.driver.actions({ async: true }).sendKeys(Key.DELETE).perform();
  await waitFor('page 2 deleted', async () => (await lanes()) === 'second.pdf: 1 | first.pdf: 1 3');
  await app.driver.actions({ async: true }).keyDown(Key.CONTROL).sendKeys('z').keyUp(Key.CONTROL).perform();
  await waitFor('page 2 back', async () => (await lanes()) === 'second.pdf: 1 | first.pdf: 1 2 3');
  await app.driver.actions({ async: true }).keyDown(Key.CONTROL).sendKeys('y').keyUp(Key.CONTROL).perform();
  await waitFor('page 2 deleted again', async () => (await lanes()) === 'second.pdf: 1 | first.pdf: 1 3');

  // A whole file moved by its track handle; the workbench order follows.
  const handle = await element('[data-lane-id]:nth-of-type(2) .vq-pe-track-handle');
  const header = await element('[data-lane-id]:nth-of-type(1) .vq-pe-track-header');
  await app.driver
    .actions({ async: true })
    .move({ origin: handle })
    .press()
    .move({ origin: handle, x: 5, y: -15, duration: 100 })
    .move({ origin: header, duration: 400 })
    .move({ origin: header, x: 2, y: 0, duration: 100 })
    .release()
    .perform();
  await waitFor('first.pdf moved up', async () => (await lanes()) === 'first.pdf: 1 3 | second.pdf: 1');

  // Downloads of the edited pages without saving, named after their track and place.
  for (const selector of [
    '[data-lane-id]:nth-of-type(1) [data-page-id]:nth-child(2) input[type="checkbox"]',
    '[data-lane-id]:nth-of-type(2) [data-page-id]:nth-child(1) input[type="checkbox"]',
  ])
    assert.ok(await waitFor(selector, () => app.inPage(CLICK, selector)));
  const download = async (mode, names) => {
    assert.ok(await app.inPage(CLICK, '[data-tool="download"]'));
    await waitFor('the download menu', () => app.inPage(CLICK, `[data-download="${mode}"]`));
    const files = names.map((name) => path.join(downloads, name));
    await waitFor(`${names.join(' and ')} to land`, () => files.every((file) => existsSync(file)));
  };
  await download('separate', ['first (page 2).pdf', 'second (page 1).pdf']);
  await download('selected', ['first (selected pages).pdf']);

  // Leaving through the Editor entry asks first; "Save & Leave" keeps the edit as a new version.
  assert.ok(await app.inPage(CLICK, 'nav [aria-label="Editor"]'));
  await waitFor('the unsaved-changes question', () =>
    app.inPage(CLICK_TEXT, '[role="dialog"] button', 'Save & Leave'),
  );
  await waitFor('the file editor', async () => (await app.inPage(WORKBENCH)) === 'fileEditor');
  await waitFor(
    'the edit stored as a new version',
    async () => (await app.inPage(STORED_LEAVES)).sort().join(' ') === 'first.pdf v2 second.pdf v1',
  );
  await waitFor('first.pdf first, with two pages', () =>
    app.inPage(
      `const first = document.querySelector('[data-file-card]');
      return !!first && first.textContent.includes('first.pdf') && first.textContent.includes('2 pages');`,
    ),
  );
});
