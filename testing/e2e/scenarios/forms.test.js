// Forms in the real shell: a handed-over form PDF is filled in the Form Editor and
// saved through the processing server as version 2, the server receiving the typed
// values; then a field is deleted in the designer, and what the server could not
// apply is shown.
import assert from 'node:assert/strict';
import { copyFileSync, existsSync, readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { By } from 'selenium-webdriver';

import { App, runDirectly } from '../lib/app.js';
import { scenario } from '../lib/scenario.js';
import { waitFor } from '../lib/wait.js';
import { OPEN_TOOL } from '../lib/page-actions.js';
import { STORED_LEAVES } from '../lib/workbench.js';

const FIXTURE = path.join(
  path.dirname(fileURLToPath(import.meta.url)),
  '..',
  '..',
  'fixtures',
  'forms',
  'application.pdf',
);

/** Clicks the first enabled button of the form editor whose text is the given one. */
const CLICK_BUTTON = `
  const [text] = args;
  const editor = document.querySelector('[data-testid="form-editor"]');
  const button = [...(editor?.querySelectorAll('button') ?? [])].find(
    (candidate) => candidate.textContent.trim() === text && !candidate.disabled);
  if (!button) return false;
  button.click();
  return true;`;

const posts = (journal, route) =>
  existsSync(journal)
    ? readFileSync(journal, 'utf8')
        .split('\n')
        .filter((line) => line.trim() !== '')
        .map((line) => JSON.parse(line))
        .filter((entry) => entry.method === 'POST' && entry.path === `/api/v1/form/${route}`)
    : [];

const leavesAre = async (app, expected) =>
  JSON.stringify(await app.inPage(STORED_LEAVES)) === JSON.stringify(expected);

scenario('a handed-over form is filled and saved as a new version, then redesigned', {}, async (sandbox) => {
  const journal = path.join(sandbox.root, 'journal.jsonl');
  const fixtures = path.join(sandbox.root, 'fixtures.json');
  const skipped = [{ operation: 'delete', target: 'city', reason: 'Field is locked' }];
  writeFileSync(
    fixtures,
    JSON.stringify({
      replies: { '/api/v1/form/edit-fields': [{ kind: 'formEdit', skipped, total: 2 }] },
    }),
  );
  const input = path.join(sandbox.root, 'application.pdf');
  copyFileSync(FIXTURE, input);

  const app = await App.launch(sandbox, {
    env: { VQ_STANDIN_JOURNAL: journal, VQ_STANDIN_FIXTURES: fixtures },
  });
  await waitFor(
    'the server to be online',
    async () => (await app.inPage('return document.title;')) === 'Tarnwell PDF (stand-in)',
  );
  const second = await runDirectly(sandbox, [input]);
  assert.equal(second.code, 0, second.output);
  await waitFor('the handed-over form in the workbench', () => leavesAre(app, ['application.pdf v1']));

  await waitFor('the Form Editor to open', () => app.inPage(OPEN_TOOL, 'formFill'));
  const nameInput = await waitFor('the name field read from the server', async () => {
    const [found] = await app.driver.findElements(
      By.css('[data-testid="form-editor"] [data-field-name="applicant.name"] input'),
    );
    // The panel may still be opening: typing into a field not yet shown fails.
    return found && (await found.isDisplayed()) ? found : null;
  });
  await nameInput.sendKeys('Ada Lovelace');
  // The panel may still be settling and refuse the click; a click that took is not repeated,
  // since a second one would untick the box.
  let clickedAt = -Infinity;
  await waitFor('the agreement box ticked', async () => {
    const [agree] = await app.driver.findElements(
      By.css('[data-testid="form-editor"] [data-field-name="agree"] input[type="checkbox"]'),
    );
    if (!agree || !(await agree.isDisplayed())) return false;
    if (await agree.isSelected()) return true;
    if (Date.now() - clickedAt < 2000) return false;
    try {
      await agree.click();
      clickedAt = Date.now();
    } catch (error) {
      if (error.name !== 'ElementNotInteractableError') throw error;
    }
    return false;
  });
  await waitFor('the unsaved status', async () =>
    (await app.driver.findElement(By.css('[data-testid="form-save-status"]')).getText()).includes(
      'Unsaved changes',
    ),
  );

  await waitFor('the Save button', () => app.inPage(CLICK_BUTTON, 'Save'));
  await waitFor('the filled form stored as version 2', () => leavesAre(app, ['application.pdf v2']));
  const [fill] = posts(journal, 'fill');
  assert.ok(fill, 'the save posted the values to the fill path');
  const parts = Object.fromEntries(fill.parts.map((part) => [part.name, part]));
  assert.equal(parts.data.type, 'application/json');
  assert.deepEqual(JSON.parse(parts.data.value), {
    'applicant.name': 'Ada Lovelace',
    agree: 'Yes',
    city: '',
  });
  assert.equal(parts.flatten.value, 'false');
  await waitFor('the status to read saved', async () =>
    (await app.driver.findElement(By.css('[data-testid="form-save-status"]')).getText()).includes(
      'All saved',
    ),
  );

  // The designer: delete a field and save; the server reports what it skipped.
  const [modify] = await app.driver.findElements(By.xpath('//label[normalize-space()="Modify"]'));
  await modify.click();
  await waitFor('the city row and its Delete button', async () =>
    app.inPage(`
      const row = document.querySelector('[data-testid="form-editor"] [data-field-name="city"]');
      const button = [...(row?.querySelectorAll('button') ?? [])].find((b) => b.textContent.trim() === 'Delete');
      if (!button) return false;
      button.click();
      return true;`),
  );
  await waitFor('the design saved', () => app.inPage(CLICK_BUTTON, 'Save 1 change(s)'));
  const notice = await waitFor('the skipped-edits notice', async () => {
    const [found] = await app.driver.findElements(By.css('[data-testid="form-skipped-edits"]'));
    return found ?? null;
  });
  const text = await notice.getText();
  assert.match(text, /2 changes could not be applied:/);
  assert.match(text, /city: Field is locked/);
  assert.match(text, /1 more not listed\./);
  const [edit] = posts(journal, 'edit-fields');
  const edits = JSON.parse(edit.parts.find((part) => part.name === 'edits').value);
  assert.deepEqual(edits, { add: [], modify: [], delete: ['city'] });
  await waitFor('the redesigned form stored as version 3', () => leavesAre(app, ['application.pdf v3']));
});
