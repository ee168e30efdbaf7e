// Automation in the real shell: a chain with a password step is made and run on a
// handed-over PDF, its password reaches the server but never the stored record or
// the exported file, and after a restart the chain is still listed and runs again.
import assert from 'node:assert/strict';
import { existsSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';

import { App, runDirectly } from '../lib/app.js';
import { OPENED_FILES } from '../lib/open-files.js';
import { OPEN_TOOL } from '../lib/page-actions.js';
import { scenario } from '../lib/scenario.js';
import { waitFor } from '../lib/wait.js';

const REPORT = '%PDF-1.4\n1 0 obj << /Type /Catalog >> endobj\ntrailer << /Root 1 0 R >>\n%%EOF\n';
const SECRET = 'journey-secret-7';
const NAME = 'Lock: clients';

const CLICK = `
  const [selector, index = 0] = args;
  const element = document.querySelectorAll(selector)[index];
  if (!element || element.disabled) return false;
  element.click();
  return true;`;

// Types into a React-controlled field the way the browser would.
const TYPE = `
  const [selector, index, value] = args;
  const element = document.querySelectorAll(selector)[index];
  if (!element || element.disabled) return false;
  const prototype = element instanceof HTMLTextAreaElement ? HTMLTextAreaElement.prototype : HTMLInputElement.prototype;
  Object.getOwnPropertyDescriptor(prototype, 'value').set.call(element, value);
  element.dispatchEvent(new Event('input', { bubbles: true }));
  return true;`;


const SAVED_NAMES = `
  return [...document.querySelectorAll('[data-testid="automation-saved"]')].map((entry) => entry.dataset.name);`;

// Reads without creating: a database made here would stand in the way of the page's own.
const STORED_AUTOMATIONS = `
  const db = await new Promise((resolve) => {
    const open = indexedDB.open('TarnwellPDF_Automations');
    open.onupgradeneeded = () => open.transaction.abort();
    open.onsuccess = () => resolve(open.result);
    open.onerror = () => resolve(null);
  });
  if (!db) return null;
  try {
    return await new Promise((resolve, reject) => {
      const request = db.transaction('automations').objectStore('automations').getAll();
      request.onsuccess = () => resolve(JSON.stringify(request.result));
      request.onerror = () => reject(request.error);
    });
  } finally {
    db.close();
  }`;

const posts = (journal, suffix) =>
  existsSync(journal)
    ? readFileSync(journal, 'utf8')
        .split('\n')
        .filter((line) => line.trim() !== '')
        .map((line) => JSON.parse(line))
        .filter((entry) => entry.method === 'POST' && entry.path.endsWith(suffix))
    : [];

const partValue = (post, name) => post.parts.find((part) => part.name === name)?.value;

async function click(app, what, selector, index = 0) {
  await waitFor(what, () => app.inPage(CLICK, selector, index));
}

async function type(app, what, selector, index, value) {
  await waitFor(what, () => app.inPage(TYPE, selector, index, value));
}

async function startWithHandover(sandbox, journal, input) {
  const app = await App.launch(sandbox, { env: { VQ_STANDIN_JOURNAL: journal } });
  await waitFor(
    'the server to be online',
    async () => (await app.inPage('return document.title;')) === 'Tarnwell PDF (stand-in)',
  );
  const handover = await runDirectly(sandbox, [input]);
  assert.equal(handover.code, 0, handover.output);
  await waitFor('the handed-over file in the workbench', async () =>
    (await app.inPage(OPENED_FILES)).some((file) => file.name === 'report.pdf'),
  );
  await waitFor('the Automate tool to open', () => app.inPage(OPEN_TOOL, 'automate'));
  return app;
}

async function chooseTool(app, stepIndex, toolId) {
  await type(
    app,
    `the tool search of step ${stepIndex + 1}`,
    '[data-testid="automation-tool-search"]',
    stepIndex,
    toolId,
  );
  await click(app, `the ${toolId} choice`, `[data-tool-choice="${toolId}"]`);
}

async function runSaved(app) {
  await waitFor('the saved chain to be listed', async () => (await app.inPage(SAVED_NAMES)).includes(NAME));
  await click(app, 'the saved chain', '[data-testid="automation-saved-open"]');
  await click(app, 'the Run Automation button', '[data-testid="automation-run-button"]');
  await waitFor('the results with their download', () =>
    app.inPage(`return !!document.querySelector('[data-testid="review-download"]');`),
  );
}

scenario(
  'a chain with a password step runs on a handed-over PDF, survives a restart and exports without its password',
  {},
  async (sandbox) => {
    const downloads = path.join(sandbox.home, 'Downloads');
    mkdirSync(downloads, { recursive: true });
    writeFileSync(path.join(sandbox.configHome, 'user-dirs.dirs'), 'XDG_DOWNLOAD_DIR="$HOME/Downloads"\n');
    const journal = path.join(sandbox.root, 'journal.jsonl');
    const input = path.join(sandbox.root, 'report.pdf');
    writeFileSync(input, REPORT);

    const first = await startWithHandover(sandbox, journal, input);
    await click(first, 'Create New Automation', '[data-testid="automation-create-open"]');
    await type(first, 'the automation name', '[data-testid="automation-name"]', 0, NAME);
    await chooseTool(first, 0, 'sanitize');
    await chooseTool(first, 1, 'addPassword');
    await waitFor(
      'both steps to ask for their settings',
      async () =>
        (await first.inPage(
          `return document.querySelectorAll('[data-testid="automation-step-unconfigured"]').length;`,
        )) === 2,
    );
    await click(first, 'the first step’s settings', '[data-testid="automation-step-configure"]', 0);
    await click(first, 'Save Configuration', '[data-testid="automation-configure-save"]');
    await waitFor(
      'the settings dialog to close',
      async () =>
        (await first.inPage(
          `return !!document.querySelector('[data-testid="automation-configure-save"]');`,
        )) === false,
    );
    assert.equal(
      await first.inPage(`return document.querySelector('[data-testid="automation-save"]').disabled;`),
      true,
      'a chain with a step that cannot run is not saved',
    );
    await click(first, 'the password step’s settings', '[data-testid="automation-step-configure"]', 1);
    await type(first, 'the user password', '.mantine-Modal-body input[type="password"]', 0, SECRET);
    await click(first, 'Save Configuration', '[data-testid="automation-configure-save"]');
    await click(first, 'Save Automation', '[data-testid="automation-save"]');

    await runSaved(first);
    const [sanitised] = posts(journal, '/security/sanitize-pdf');
    assert.ok(sanitised, 'the first step went to the server');
    const [locked] = posts(journal, '/security/add-password');
    assert.equal(partValue(locked, 'password'), SECRET);
    assert.equal(locked.parts.find((part) => part.name === 'fileInput')?.fileName, 'report.pdf');
    await waitFor('the result in the workbench', async () =>
      (await first.inPage(OPENED_FILES)).some((file) => file.name === `${NAME}_report.pdf`),
    );

    const stored = await first.inPage(STORED_AUTOMATIONS);
    assert.ok(stored?.includes(NAME), 'the chain is stored');
    assert.ok(!stored.includes(SECRET), 'the stored record holds no password text');

    await click(first, 'Finish', '[data-testid="automation-finish"]');
    await click(first, 'the saved chain’s menu', '[data-testid="automation-saved-menu"]');
    await click(first, 'Export', '[data-testid="automation-export"]');
    const exported = path.join(downloads, 'Lock_ clients.automate.json');
    await waitFor('the export to land in the download folder', () => existsSync(exported));
    await waitFor('the export to be written out', () => {
      try {
        return JSON.parse(readFileSync(exported, 'utf8')).name === NAME;
      } catch {
        return false;
      }
    });
    const document = JSON.parse(readFileSync(exported, 'utf8'));
    assert.deepEqual(
      document.operations.map((step) => step.operation),
      ['sanitize', 'addPassword'],
    );
    assert.equal(document.operations[1].parameters.password, '');
    assert.ok(!readFileSync(exported, 'utf8').includes(SECRET), 'the export holds no password');

    await first.closeWindow();
    assert.equal(await first.waitForExit(), 0);
    await first.dispose();

    const second = await startWithHandover(sandbox, journal, input);
    await runSaved(second);
    const lockedAgain = posts(journal, '/security/add-password');
    assert.ok(lockedAgain.length >= 2, 'the chain ran again after the restart');
    assert.ok(
      lockedAgain.slice(1).every((post) => partValue(post, 'password') === SECRET),
      'the same password reached the server after the restart',
    );
  },
);
