// Two files handed over together; a square drawn on the one in the viewer is unsaved, so
// showing the other from the file list asks first: "Keep Working" keeps the square and the
// file, "Discard & Leave" shows the other file.
import assert from 'node:assert/strict';
import { writeFileSync } from 'node:fs';
import path from 'node:path';

import { By } from 'selenium-webdriver';

import { activateAnnotateTool } from '../lib/annotate.js';
import { App, runDirectly } from '../lib/app.js';
import { OPEN_TOOL } from '../lib/page-actions.js';
import { scenario } from '../lib/scenario.js';
import { helveticaPagePdf } from '../lib/small-pdf.js';
import { waitFor } from '../lib/wait.js';

const SHOWN = `return {
  region: document.querySelector('section.vq-viewer-root')?.getAttribute('aria-label') ?? null,
  squares: document.querySelectorAll('[data-tool="square"]').length,
  question: [...document.querySelectorAll('[role="dialog"]')].some((d) => d.textContent.includes('Unsaved changes')) };`;

const pressInQuestion = (label) => `
  const dialog = [...document.querySelectorAll('[role="dialog"]')].find((d) => d.textContent.includes('Unsaved changes'));
  const button = dialog && [...dialog.querySelectorAll('button')].find((b) => b.textContent.trim() === '${label}');
  button?.click();
  return Boolean(button);`;

scenario('another file shown over unsaved annotations asks first', {}, async (sandbox) => {
  const files = ['first.pdf', 'second.pdf'].map((name) => {
    const file = path.join(sandbox.root, name);
    writeFileSync(file, helveticaPagePdf(`BT /F1 20 Tf 72 700 Td (Words of ${name}) Tj ET`));
    return file;
  });
  const app = await App.launch(sandbox);
  const second = await runDirectly(sandbox, files, { cwd: sandbox.workDir });
  assert.deepEqual([second.code, second.signal], [0, null], `second launch: ${second.output}`);
  const row = (name) =>
    `[...document.querySelectorAll('.vq-library-row')].find((r) => r.textContent.includes('${name}'))?.querySelector('button[aria-label="Show in viewer"]')`;
  await waitFor(
    'both files listed and first.pdf drawn',
    async () => {
      const ready = await app.inPage(`return Boolean(${row('first.pdf')}) && Boolean(${row('second.pdf')});`);
      if (!ready) return false;
      const shown = await app.inPage(SHOWN);
      if (shown.region !== 'first.pdf') await app.inPage(`${row('first.pdf')}.click();`);
      return (
        shown.region === 'first.pdf' &&
        (await app.inPage(
          `return Boolean(document.querySelector('.vq-page[data-page-index="0"] [data-rendered]'));`,
        ))
      );
    },
    { timeoutMs: 60000 },
  );
  await waitFor('the annotate tool open', () => app.inPage(OPEN_TOOL, 'annotate'));
  await activateAnnotateTool(app, 'Square');
  const overlay = await app.driver.findElement(By.css('.vq-page[data-page-index="0"] .vq-page-overlay'));
  await app.driver.actions().move({ origin: overlay, x: -100, y: 50 }).click().perform();
  await waitFor('the square drawn', async () => (await app.inPage(SHOWN)).squares === 1);

  await app.inPage(`${row('second.pdf')}.click();`);
  await waitFor('the unsaved-changes question', async () => (await app.inPage(SHOWN)).question);
  assert.ok(await app.inPage(pressInQuestion('Keep Working')));
  const kept = await waitFor('the question gone', async () => {
    const shown = await app.inPage(SHOWN);
    return shown.question ? null : shown;
  });
  assert.deepEqual(
    [kept.region, kept.squares],
    ['first.pdf', 1],
    'Keep Working keeps the file and its square',
  );

  await app.inPage(`${row('second.pdf')}.click();`);
  await waitFor('the unsaved-changes question again', async () => (await app.inPage(SHOWN)).question);
  assert.ok(await app.inPage(pressInQuestion('Discard & Leave')));
  await waitFor('second.pdf shown without the square', async () => {
    const shown = await app.inPage(SHOWN);
    return shown.region === 'second.pdf' && shown.squares === 0 && !shown.question;
  });
});
