// The file sidebar's row actions in the real shell: two Duplicates in a row give
// two copies with their own names, and Rename refuses a name with a slash, keeps
// the dialog open, and then renames the stored file with its extension kept.
import assert from 'node:assert/strict';

import { By, Key } from 'selenium-webdriver';

import { CLICK_TEXT as CLICK } from '../lib/page-actions.js';
import { scenario } from '../lib/scenario.js';
import { waitFor } from '../lib/wait.js';
import { STORED_LEAVES } from '../lib/workbench.js';
import { launchWithHandedOver } from './librarySupport.js';

const ROW_NAMES = `
  return Array.from(document.querySelectorAll('.vq-library-sidebar .vq-library-row-name'),
    (name) => name.textContent).sort();`;

async function rowAction(app, fileName, action) {
  await waitFor(`the menu of ${fileName}`, () =>
    app.inPage(CLICK, `.vq-library-row button[aria-label="Actions for ${fileName}"]`, ''),
  );
  await waitFor(`${action} in the menu`, () => app.inPage(CLICK, '[role="menuitem"]', action));
}

async function typeIntoDialog(app, text) {
  const field = await waitFor('the dialog field', async () => {
    const [input] = await app.driver.findElements(By.css('[role="dialog"] input'));
    return input ?? null;
  });
  // Erased key by key: a select-all chord sent through the driver left the field as it was.
  const current = await field.getAttribute('value');
  await field.sendKeys(Key.END, ...Array(current.length).fill(Key.BACK_SPACE), text, Key.ENTER);
}

scenario('sidebar copies get their own names and Rename refuses a slash', {}, async (sandbox) => {
  const app = await launchWithHandedOver(sandbox, 'Report.pdf');
  await waitFor('the file in the sidebar', async () => (await app.inPage(ROW_NAMES)).length === 1);

  // The second Duplicate comes before the sidebar has listed the first copy.
  await rowAction(app, 'Report.pdf', 'Duplicate');
  await rowAction(app, 'Report.pdf', 'Duplicate');
  const expected = ['Report (copy 2).pdf v1', 'Report (copy).pdf v1', 'Report.pdf v1'];
  await waitFor('both copies stored under their own names', async () => {
    const leaves = (await app.inPage(STORED_LEAVES)).sort();
    return leaves.length >= 3 ? (assert.deepEqual(leaves, expected), true) : false;
  });
  await waitFor('the copies in the sidebar', async () => (await app.inPage(ROW_NAMES)).length === 3);

  await rowAction(app, 'Report.pdf', 'Rename');
  await typeIntoDialog(app, 'Q3/report');
  await waitFor('the refusal in the dialog', () =>
    app.inPage(
      `return document.querySelector('[role="dialog"]')?.textContent.includes('cannot contain any of these characters') ?? false;`,
    ),
  );
  assert.deepEqual((await app.inPage(STORED_LEAVES)).sort(), expected);

  await typeIntoDialog(app, 'Q3 report');
  await waitFor('the dialog closed', () => app.inPage(`return !document.querySelector('[role="dialog"]');`));
  await waitFor('the renamed file stored and listed', async () => {
    const leaves = await app.inPage(STORED_LEAVES);
    const rows = await app.inPage(ROW_NAMES);
    return leaves.includes('Q3 report.pdf v1') && rows.includes('Q3 report.pdf');
  });
});
