// The form bar in the real shell: a value typed into a field on the viewer's page is
// written by the browser's PDFium (no server round trip) when the bar's Apply Changes is
// pressed, and the stored new version carries it.
import assert from 'node:assert/strict';
import { copyFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

import { By } from 'selenium-webdriver';

import { scenario } from '../lib/scenario.js';
import { waitFor } from '../lib/wait.js';
import { STORED_LEAVES } from '../lib/workbench.js';
import { handOver, launchWithStandin } from './toolSupport.js';

const HERE = path.dirname(fileURLToPath(import.meta.url));
const FIXTURE = path.join(HERE, '..', '..', 'fixtures', 'forms', 'application.pdf');
const PDF_LIB = path.join(HERE, '..', '..', '..', 'web', 'node_modules', 'pdf-lib', 'cjs', 'index.js');

/** The stored leaf's bytes as Base64, looked up without creating the app's database. */
const LEAF_BYTES = `
  const db = await new Promise((resolve) => {
    const open = indexedDB.open('tarnwell-pdf-files');
    open.onupgradeneeded = () => open.transaction.abort();
    open.onsuccess = () => resolve(open.result);
    open.onerror = () => resolve(null);
  });
  if (!db) return null;
  try {
    const records = await new Promise((resolve, reject) => {
      const request = db.transaction('files').objectStore('files').getAll();
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => reject(request.error);
    });
    const leaf = records.find((record) => record.isLeaf);
    if (!leaf) return null;
    const data = new Uint8Array(leaf.data instanceof Blob ? await leaf.data.arrayBuffer() : leaf.data);
    let binary = '';
    for (let offset = 0; offset < data.length; offset += 0x8000)
      binary += String.fromCharCode(...data.subarray(offset, offset + 0x8000));
    return btoa(binary);
  } finally {
    db.close();
  }`;

const barButton = (text) => `
  const bar = document.querySelector('[data-testid="form-bar"]');
  const button = [...(bar?.querySelectorAll('button') ?? [])].find(
    (candidate) => candidate.textContent.trim() === '${text}' && !candidate.disabled);
  if (!button) return false;
  button.click();
  return true;`;

scenario('a value typed on the page is saved by the form bar as a new version', {}, async (sandbox) => {
  const input = path.join(sandbox.root, 'application.pdf');
  copyFileSync(FIXTURE, input);
  const { app, posts } = await launchWithStandin(sandbox);
  await handOver(sandbox, app, input);

  const field = await waitFor('the name field over the page', async () => {
    const [found] = await app.driver.findElements(
      By.css('.vq-form-layer input[data-field-name="applicant.name"]'),
    );
    return found && (await found.isDisplayed()) ? found : null;
  });
  await waitFor('the form bar', () =>
    app.inPage(`return document.querySelector('[data-testid="form-bar"]') !== null;`),
  );
  await field.sendKeys('Grace Hopper');
  await waitFor('the bar to say the form is unsaved', () =>
    app.inPage(
      `return document.querySelector('[data-testid="form-bar"]')?.textContent.includes('You have unsaved changes') ?? false;`,
    ),
  );

  await waitFor('Apply Changes pressed', () => app.inPage(barButton('Apply Changes')));
  await waitFor(
    'the filled form stored as version 2',
    async () => JSON.stringify(await app.inPage(STORED_LEAVES)) === '["application.pdf v2"]',
  );
  const stored = await waitFor('the new version readable', () => app.inPage(LEAF_BYTES));
  const { PDFDocument } = (await import(pathToFileURL(PDF_LIB).href)).default;
  const document = await PDFDocument.load(Buffer.from(stored, 'base64'));
  assert.equal(document.getForm().getTextField('applicant.name').getText(), 'Grace Hopper');
  assert.deepEqual(posts('/api/v1/form/fill'), [], 'the bar fills in the browser, not on the server');

  // The new version shows its own stored value, and the bar no longer calls it unsaved.
  await waitFor('the field to show the stored value', async () =>
    app.inPage(`
      const input = document.querySelector('.vq-form-layer input[data-field-name="applicant.name"]');
      const bar = document.querySelector('[data-testid="form-bar"]');
      return input?.value === 'Grace Hopper' && bar?.textContent.includes('This PDF contains fillable fields');`),
  );
});
