// The ruler in the real shell: a line drawn with two clicks on a page is labelled with
// its length on paper; a preset scale adds the scaled length; calibrating a drawn line
// as 10 m makes the same line measure 10 m.
import assert from 'node:assert/strict';
import { writeFileSync } from 'node:fs';
import path from 'node:path';

import { By } from 'selenium-webdriver';

import { App, runDirectly } from '../lib/app.js';
import { scenario } from '../lib/scenario.js';
import { pdfFromObjects } from '../lib/small-pdf.js';
import { waitFor } from '../lib/wait.js';

const RULER = 'button[aria-label="Ruler / Measure"]';

const labels = (app) =>
  app.inPage(
    `return [...document.querySelectorAll('[data-testid="ruler-label"]')].map((label) => label.innerText.trim());`,
  );

const LAYER = '[data-testid="ruler-layer"][data-page-index="0"]';

async function clickAt(app, page, x) {
  await app.driver.actions({ async: true }).move({ origin: page, x, y: 0 }).press().release().perform();
}

/** Two real clicks on page 1, `length` pixels apart to the right of its middle (the scale settings float at the left). */
async function drawLine(app, length) {
  const page = await app.driver.findElement(By.css(LAYER));
  // The window may take a first click for itself: click again until the start is set.
  await waitFor('the line started', async () => {
    if (await app.inPage(`return document.querySelector('${LAYER}').hasAttribute('data-pending');`))
      return true;
    await clickAt(app, page, 0);
    return false;
  });
  await clickAt(app, page, length);
}

const clickText = (text) => `
  const button = [...document.querySelectorAll('button')].find(
    (candidate) => candidate.textContent.trim() === ${JSON.stringify(text)} && !candidate.disabled);
  if (!button) return false;
  button.click();
  return true;`;

scenario('lines are measured on paper, at a preset scale and after calibration', {}, async (sandbox) => {
  const file = path.join(sandbox.root, 'plan.pdf');
  writeFileSync(
    file,
    pdfFromObjects([
      '<< /Type /Catalog /Pages 2 0 R >>',
      '<< /Type /Pages /Kids [3 0 R] /Count 1 >>',
      '<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>',
    ]),
  );
  const app = await App.launch(sandbox);
  const second = await runDirectly(sandbox, [file], { cwd: sandbox.workDir });
  assert.deepEqual([second.code, second.signal], [0, null], `second launch: ${second.output}`);

  await waitFor('the ruler on the viewer bar', async () => {
    const [button] = await app.driver.findElements(By.css(RULER));
    if (!button || !(await button.isEnabled())) return false;
    await button.click();
    return true;
  });
  await waitFor('the ruler over page 1 and its settings', () =>
    app.inPage(
      `return Boolean(document.querySelector('[data-testid="ruler-layer"][data-page-index="0"]') && document.querySelector('[data-testid="ruler-settings"]'));`,
    ),
  );

  await drawLine(app, 170);
  const [paper] = await waitFor('the first line labelled', async () => {
    const found = await labels(app);
    return found.length === 1 ? found : null;
  });
  assert.match(paper, /^Physical: \d+\.\d (mm|cm)\n∠ 0\.0°$/);

  await waitFor('the 1:100 preset', () => app.inPage(clickText('1:100')));
  await waitFor('the label to carry the scaled length', async () =>
    /^Scaled: \d+\.\d+ m\nPhysical:/.test((await labels(app))[0] ?? ''),
  );
  assert.equal(
    await app.driver.findElement(By.css('[data-testid="ruler-active-scale"]')).getText(),
    '1:100 (m)',
  );

  // Calibration: the same 170 px line is 10 m.
  await waitFor('Calibrate', () => app.inPage(clickText('Calibrate')));
  await drawLine(app, 170);
  const distance = await waitFor('the calibration dialog', async () => {
    const [input] = await app.driver.findElements(
      By.css(
        '[data-testid="ruler-calibration"] input[inputmode], [data-testid="ruler-calibration"] input:not([readonly])',
      ),
    );
    return input ?? null;
  });
  await distance.sendKeys('10');
  await waitFor('Apply Calibration', () => app.inPage(clickText('Apply Calibration')));
  await waitFor('the calibrated scale in force', async () =>
    /^1:[\d.]+ \(m\)$/.test(
      await app.driver.findElement(By.css('[data-testid="ruler-active-scale"]')).getText(),
    ),
  );
  await waitFor('Calibrating ended', () =>
    app.inPage(`return !document.querySelector('[data-testid="ruler-calibration"]');`),
  );
  await waitFor('the calibrated line to measure 10 m', async () =>
    (await labels(app)).some((label) => label.startsWith('Scaled: 10.000 m')),
  );
});
