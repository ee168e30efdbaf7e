// Form values in the real shell: the Form Editor counts what is filled, refuses to
// save while a required box is unticked and says which, and the typed values leave
// the application as a JSON file made here and a CSV file made by the server, both
// saved to the user's download folder; leaving for another tool asks before the
// typed values go.
import assert from 'node:assert/strict';
import { copyFileSync, existsSync, readdirSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { By } from 'selenium-webdriver';

import { runDirectly } from '../lib/app.js';
import { launchWithDownloads } from '../lib/downloads.js';
import { CLICK, CLICK_TEXT, OPEN_TOOL } from '../lib/page-actions.js';
import { scenario } from '../lib/scenario.js';
import { waitFor } from '../lib/wait.js';
import { STORED_LEAVES } from '../lib/workbench.js';

const FIXTURE = path.join(
  path.dirname(fileURLToPath(import.meta.url)),
  '..',
  '..',
  'fixtures',
  'forms',
  'application.pdf',
);
const EDITOR = '[data-testid="form-editor"]';
const TEXT_OF = `return document.querySelector(args[0])?.innerText ?? '';`;

scenario('form values are counted, checked and downloaded as JSON and CSV', {}, async (sandbox) => {
  const input = path.join(sandbox.root, 'application.pdf');
  copyFileSync(FIXTURE, input);
  const { app, downloads } = await launchWithDownloads(sandbox);
  const handed = await runDirectly(sandbox, [input]);
  assert.equal(handed.code, 0, handed.output);
  await waitFor(
    'the handed-over form in the workbench',
    async () => JSON.stringify(await app.inPage(STORED_LEAVES)) === JSON.stringify(['application.pdf v1']),
  );

  await waitFor('the Form Editor to open', () => app.inPage(OPEN_TOOL, 'formFill'));
  await waitFor('the empty progress', async () =>
    /0 \/ 3 filled \(0\/1 req\.\)\s*0%/.test(await app.inPage(TEXT_OF, '[data-testid="form-progress"]')),
  );
  const nameInput = await waitFor('the name field', async () => {
    const [found] = await app.driver.findElements(
      By.css(`${EDITOR} [data-field-name="applicant.name"] input`),
    );
    return found && (await found.isDisplayed()) ? found : null;
  });
  await nameInput.sendKeys('Ada Lovelace');
  await waitFor('the progress to count the name', async () =>
    /1 \/ 3 filled \(0\/1 req\.\)\s*33%/.test(await app.inPage(TEXT_OF, '[data-testid="form-progress"]')),
  );

  // The required box is unticked: the save is refused and the card says why.
  await waitFor('the Save button', () => app.inPage(CLICK_TEXT, `${EDITOR} button`, 'Save'));
  await waitFor('the refusal', async () =>
    (await app.inPage(TEXT_OF, '[data-testid="form-editor-error"]')).includes(
      'Please fill in all required fields',
    ),
  );
  assert.match(await app.inPage(TEXT_OF, `${EDITOR} [data-field-name="agree"]`), /agree is required/);
  assert.deepEqual(await app.inPage(STORED_LEAVES), ['application.pdf v1']);

  const saved = (extension) =>
    readdirSync(downloads).filter((name) => /^form-data-\d+\./.test(name) && name.endsWith(extension));
  await waitFor('the JSON download', () => app.inPage(CLICK_TEXT, `${EDITOR} button`, 'JSON'));
  const [json] = await waitFor('the JSON file', () => (saved('.json').length === 1 ? saved('.json') : null));
  const jsonText = readFileSync(path.join(downloads, json), 'utf8');
  assert.deepEqual(JSON.parse(jsonText), { 'applicant.name': 'Ada Lovelace', agree: 'Off', city: '' });
  assert.match(jsonText, /^\{\n {2}"/);

  await waitFor('the CSV download', () => app.inPage(CLICK_TEXT, `${EDITOR} button`, 'CSV'));
  const [csv] = await waitFor('the CSV file', () => (saved('.csv').length === 1 ? saved('.csv') : null));
  const csvFile = path.join(downloads, csv);
  await waitFor(
    'the CSV file written',
    () => existsSync(csvFile) && readFileSync(csvFile, 'utf8').includes('Ada'),
  );
  const rows = readFileSync(csvFile, 'utf8').trim().split(/\r?\n/);
  assert.equal(rows[0], 'Field,Value');
  assert.ok(rows.includes('applicant.name,Ada Lovelace'), rows.join(' | '));

  // Leaving for another tool asks first: Keep Working stays with the typed values,
  // Discard & Leave drops them, and the editor then shows the file's own values.
  // One click, as the user makes: behind the question's overlay a second one cannot land.
  const leave = async (answer) => {
    await waitFor('the Back to all tools button', () =>
      app.inPage(CLICK, 'button[aria-label="Back to all tools"]'),
    );
    await waitFor('the unsaved-changes question', async () =>
      (await app.inPage(TEXT_OF, '[role="dialog"]')).includes('You have unsaved changes'),
    );
    await waitFor(answer, () => app.inPage(CLICK_TEXT, '[role="dialog"] button', answer));
  };
  await leave('Keep Working');
  // The question itself gone: another dialog (a closing menu, a notice) is not the question.
  await waitFor('the question closed', async () => {
    const dialogs = await app.inPage(
      `return [...document.querySelectorAll('[role="dialog"]')].map((dialog) => dialog.innerText).join(' | ');`,
    );
    return !dialogs.includes('You have unsaved changes');
  });
  assert.equal(
    await app.inPage(
      `return document.querySelector('${EDITOR} [data-field-name="applicant.name"] input')?.value;`,
    ),
    'Ada Lovelace',
  );
  await leave('Discard & Leave');
  await waitFor('another tool to open', () => app.inPage(OPEN_TOOL, 'compress'));
  await waitFor('the Form Editor to open again', async () => {
    if (await app.inPage(OPEN_TOOL, 'formFill')) return true;
    await app.inPage(CLICK, 'button[aria-label="Back to all tools"]');
    return false;
  });
  await waitFor('the file’s own values', async () =>
    app.inPage(
      `return document.querySelector('${EDITOR} [data-field-name="applicant.name"] input')?.value === '';`,
    ),
  );
  await waitFor('nothing left to save', async () =>
    (await app.inPage(TEXT_OF, '[data-testid="form-save-status"]')).includes('All saved'),
  );
  assert.deepEqual(await app.inPage(STORED_LEAVES), ['application.pdf v1']);
});
