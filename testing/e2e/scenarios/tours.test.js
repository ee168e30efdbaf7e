// The tools tour in the real window: started from the settings, it borrows the
// workbench, walks the sample through Crop on the processing server, ends in the
// settings' tours block, and gives the user's own files back.
import assert from 'node:assert/strict';
import { writeFileSync } from 'node:fs';
import path from 'node:path';

import { Key } from 'selenium-webdriver';

import { scenario } from '../lib/scenario.js';
import { pdfFromObjects } from '../lib/small-pdf.js';
import { waitFor } from '../lib/wait.js';
import { STORED_LEAVES } from '../lib/workbench.js';
import { clickWhenReady, handOver, launchWithStandin, openedFilesWhen } from './toolSupport.js';

const TOUR_STEP = `
  const tour = document.querySelector('[data-testid="tour"]');
  return tour ? { step: Number(tour.dataset.tourStep), busy: tour.hasAttribute('data-busy') } : null;`;

const CLICK_ABOUT = `
  const about = [...document.querySelectorAll('a, button')].find((element) => element.textContent.trim() === 'About');
  if (!about) return false;
  about.click();
  return true;`;

const pressRight = (app) => app.driver.actions().sendKeys(Key.ARROW_RIGHT).perform();

scenario('the tools tour crops the sample and gives the user back their files', {}, async (sandbox) => {
  const { app, posts } = await launchWithStandin(sandbox);
  const report = path.join(sandbox.workDir, 'report.pdf');
  writeFileSync(
    report,
    pdfFromObjects([
      '<< /Type /Catalog /Pages 2 0 R >>',
      '<< /Type /Pages /Kids [3 0 R] /Count 1 >>',
      '<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>',
    ]),
  );
  await handOver(sandbox, app, report);

  await clickWhenReady(app, 'the settings entry', '.vq-rail-footer button[aria-label="Settings"]');
  await waitFor('the About section', () => app.inPage(CLICK_ABOUT));
  await clickWhenReady(app, 'the tools tour start', '[data-testid="start-tools-tour"]');
  await waitFor('the first step', async () => (await app.inPage(TOUR_STEP))?.step === 0);
  await openedFilesWhen(app, 'the workbench to be lent to the tour', (files) => files.length === 0);

  let shown = { step: 0, busy: false };
  while (shown.step < 13) {
    const from = shown.step;
    await waitFor(`step ${from + 1} to be ready`, async () => (await app.inPage(TOUR_STEP))?.busy === false, {
      timeoutMs: 90000,
    });
    if (from === 4) {
      // The list is read from what the workbench has stored, which may trail the step by a moment.
      const files = await openedFilesWhen(app, 'the sample in the workbench', (opened) => opened.length > 0);
      assert.deepEqual(
        files.map((file) => file.name),
        ['Sample.pdf'],
        'the sample alone is open',
      );
    }
    // One step on by a click on the dimmed window, the others by the arrow key.
    if (from === 1) await clickWhenReady(app, 'the dimmed window', '.vq-tour-backdrop');
    else await pressRight(app);
    shown = await waitFor(`step ${from + 2}`, async () => {
      const now = await app.inPage(TOUR_STEP);
      return now && now.step > from ? now : null;
    });
  }

  await waitFor('the last step to be ready', async () => (await app.inPage(TOUR_STEP))?.busy === false);
  assert.equal(
    await app.inPage('return window.location.pathname + window.location.hash;'),
    '/settings/about#tours',
  );
  assert.equal(
    await app.inPage(`return document.querySelector('[data-testid="tour-next"]').textContent;`),
    'Finish',
  );

  const [crop] = posts('/api/v1/general/crop');
  assert.ok(crop, 'the tour ran Crop on the server');
  const part = (name) => crop.parts.find((entry) => entry.name === name);
  assert.deepEqual(
    ['x', 'y', 'width', 'height'].map((name) => Number(part(name)?.value)),
    [80, 435, 440, 170],
  );
  assert.equal(part('fileInput')?.fileName, 'Sample.pdf');

  await clickWhenReady(app, 'Finish', '[data-testid="tour-next"]');
  await waitFor('the tour to close', async () => (await app.inPage(TOUR_STEP)) === null);
  await openedFilesWhen(
    app,
    'the user file back in the workbench',
    (files) => JSON.stringify(files.map((file) => file.name)) === JSON.stringify(['report.pdf']),
  );
  await waitFor(
    'the store to hold no tour file',
    async () => JSON.stringify(await app.inPage(STORED_LEAVES)) === JSON.stringify(['report.pdf v1']),
  );
});
