// Files in the real shell: an encrypted PDF handed over by a second launch asks
// for its password and is unlocked through the processing server; the
// workbench comes back after a reload; after a restart the files are still
// stored (the workbench starts empty), and a large Blob survives byte for byte.
import assert from 'node:assert/strict';
import { copyFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { By, Key } from 'selenium-webdriver';

import { App, runDirectly } from '../lib/app.js';
import { OPENED_FILES, STORED_RECORDS } from '../lib/open-files.js';
import { scenario } from '../lib/scenario.js';
import { clickWhenSteady } from '../lib/steady.js';
import { waitFor } from '../lib/wait.js';

const FIXTURES = path.join(path.dirname(fileURLToPath(import.meta.url)), '..', '..', 'fixtures', 'encrypted');

const STORED_FILES = `
  const records = await ${STORED_RECORDS};
  const out = [];
  for (const record of records) {
    const bytes = record.data instanceof Blob ? await record.data.arrayBuffer() : record.data;
    const text = new TextDecoder('latin1').decode(new Uint8Array(bytes));
    out.push({ id: record.id, name: record.name, versionNumber: record.versionNumber, isLeaf: record.isLeaf,
      blob: record.data instanceof Blob, encrypted: text.includes('/Encrypt') });
  }
  return out;`;

async function promptError(app) {
  return app.inPage(
    `return document.querySelector('[data-testid="password-prompt-error"]')?.textContent ?? null;`,
  );
}

async function submitPassword(app, password) {
  const input = await app.driver.findElement(By.css('input[data-testid="password-prompt-input"]'));
  // Typed deletions rather than clear(): the field is controlled by React, which clear() bypasses.
  const typed = await input.getAttribute('value');
  await input.sendKeys(Key.BACK_SPACE.repeat(typed.length), password);
  // The prompt slides in: a click while it moves can miss Unlock.
  const unlock = await app.driver.findElement(By.css('[data-testid="password-prompt-unlock"]'));
  await clickWhenSteady(app, unlock, 'the Unlock button');
}

scenario('an encrypted PDF handed over is unlocked in place and stays stored', {}, async (sandbox) => {
  const locked = path.join(sandbox.root, 'secret.pdf');
  copyFileSync(path.join(FIXTURES, 'secret.pdf'), locked);
  const app = await App.launch(sandbox);
  // The window takes the server's application name once the server answers.
  await waitFor(
    'the server to be online',
    async () => (await app.inPage('return document.title;')) === 'Tarnwell PDF (stand-in)',
  );

  const second = await runDirectly(sandbox, [locked]);
  assert.equal(second.code, 0, second.output);

  const asked = await waitFor('the password prompt', () =>
    app.inPage(`return document.querySelector('[data-testid="password-prompt-file"]')?.textContent ?? null;`),
  );
  assert.equal(asked, 'secret.pdf');
  // The tab's record follows the workbench a moment later.
  const [lockedEntry] = await waitFor('the locked file in the workbench', async () => {
    const files = await app.inPage(OPENED_FILES);
    return files.length === 1 ? files : null;
  });

  await submitPassword(app, 'wrong');
  assert.equal(await waitFor('the wrong-password message', () => promptError(app)), 'Incorrect password');

  await submitPassword(app, 'secret');
  await waitFor(
    'the prompt to close',
    async () => await app.inPage(`return !document.querySelector('[data-testid="password-prompt-file"]');`),
  );
  const unlocked = await waitFor('the unlocked version in the workbench', async () => {
    const files = await app.inPage(OPENED_FILES);
    return files.length === 1 && files[0].id !== lockedEntry.id ? files : null;
  });
  assert.deepEqual(
    unlocked.map(({ name, type }) => [name, type]),
    [['secret.pdf', 'application/pdf']],
  );
  const stored = await waitFor('both versions stored', async () => {
    const records = await app.inPage(STORED_FILES);
    return records.length === 2 ? records : null;
  });
  const byId = Object.fromEntries(stored.map((record) => [record.id, record]));
  assert.deepEqual(
    [byId[lockedEntry.id]?.isLeaf, byId[lockedEntry.id]?.encrypted],
    [false, true],
    'the locked original stays as history',
  );
  assert.deepEqual(
    [byId[unlocked[0].id]?.versionNumber, byId[unlocked[0].id]?.isLeaf, byId[unlocked[0].id]?.encrypted],
    [2, true, false],
    'the unlocked version is the stored leaf',
  );

  await app.driver.navigate().refresh();
  const afterReload = await waitFor('the workbench after a reload', async () => {
    const files = await app.inPage(OPENED_FILES);
    return files.length === 1 ? files : null;
  });
  assert.equal(afterReload[0].id, unlocked[0].id);

  await app.closeWindow();
  assert.equal(await app.waitForExit(), 0);
  await app.dispose();

  const restarted = await App.launch(sandbox);
  const records = await waitFor('the stored files after a restart', async () => {
    const found = await restarted.inPage(STORED_FILES);
    return found.length === 2 ? found : null;
  });
  assert.equal(records.filter((record) => record.isLeaf).length, 1);
  assert.deepEqual(await restarted.inPage(OPENED_FILES), [], 'a new session starts with an empty workbench');
});

scenario('a handed-over file is stored and remembered for this tab', {}, async (sandbox) => {
  const plain = path.join(sandbox.root, 'plain.pdf');
  copyFileSync(path.join(FIXTURES, 'plain.pdf'), plain);
  const app = await App.launch(sandbox);
  const second = await runDirectly(sandbox, [plain]);
  assert.equal(second.code, 0, second.output);
  const [shown] = await waitFor('the file in the workbench', async () => {
    const files = await app.inPage(OPENED_FILES);
    return files.length === 1 ? files : null;
  });
  assert.deepEqual([shown.name, shown.type], ['plain.pdf', 'application/pdf']);
  const stored = await waitFor('the stored record', () =>
    app.inPage(
      `
      const db = await new Promise((resolve, reject) => {
        const open = indexedDB.open('tarnwell-pdf-files');
        open.onsuccess = () => resolve(open.result);
        open.onerror = () => reject(open.error);
      });
      const record = await new Promise((resolve) => {
        const request = db.transaction('files').objectStore('files').get(args[0]);
        request.onsuccess = () => resolve(request.result ?? null);
      });
      db.close();
      return record && { name: record.name, versionNumber: record.versionNumber, isLeaf: record.isLeaf };`,
      shown.id,
    ),
  );
  assert.deepEqual(stored, { name: 'plain.pdf', versionNumber: 1, isLeaf: true });
  // The record is first written for the empty workbench at start; wait for the one naming the file.
  const remembered = await waitFor('the open-file record', async () => {
    const record = await app.inPage(
      `return JSON.parse(sessionStorage.getItem('tarnwell.workbench.session') ?? 'null');`,
    );
    return record?.fileIds?.length ? record : null;
  });
  assert.deepEqual([remembered.v, remembered.fileIds], [2, [shown.id]]);
});

// How WebKitGTK keeps a large Blob value in IndexedDB across a restart: the
// bytes must come back equal, whichever way the engine stores them.
scenario('a 50 MiB Blob in IndexedDB survives a restart byte for byte', {}, async (sandbox) => {
  const WRITE = `
    const size = 50 * 1024 * 1024;
    const bytes = new Uint8Array(size);
    for (let i = 0; i < size; i += 1) bytes[i] = (i * 31 + (i >> 13)) & 255;
    const file = new File([bytes], 'big.pdf', { type: 'application/pdf', lastModified: 1 });
    const db = await new Promise((resolve, reject) => {
      const open = indexedDB.open('vq-e2e-blob', 1);
      open.onupgradeneeded = () => open.result.createObjectStore('blobs');
      open.onsuccess = () => resolve(open.result);
      open.onerror = () => reject(open.error);
    });
    await new Promise((resolve, reject) => {
      const tx = db.transaction('blobs', 'readwrite');
      tx.objectStore('blobs').put(file, 'big');
      tx.oncomplete = resolve;
      tx.onerror = () => reject(tx.error);
      tx.onabort = () => reject(tx.error ?? new Error('aborted'));
    });
    db.close();
    const digest = await crypto.subtle.digest('SHA-256', bytes);
    return Array.from(new Uint8Array(digest), (b) => b.toString(16).padStart(2, '0')).join('');`;
  const READ = `
    const db = await new Promise((resolve, reject) => {
      const open = indexedDB.open('vq-e2e-blob', 1);
      open.onsuccess = () => resolve(open.result);
      open.onerror = () => reject(open.error);
    });
    const value = await new Promise((resolve, reject) => {
      const get = db.transaction('blobs').objectStore('blobs').get('big');
      get.onsuccess = () => resolve(get.result);
      get.onerror = () => reject(get.error);
    });
    db.close();
    const bytes = await value.arrayBuffer();
    const digest = await crypto.subtle.digest('SHA-256', bytes);
    return { kind: Object.prototype.toString.call(value), size: bytes.byteLength,
      sha: Array.from(new Uint8Array(digest), (b) => b.toString(16).padStart(2, '0')).join('') };`;
  const first = await App.launch(sandbox);
  const written = await first.inPage(WRITE);
  await first.closeWindow();
  assert.equal(await first.waitForExit(), 0);
  await first.dispose();

  const second = await App.launch(sandbox);
  const read = await second.inPage(READ);
  assert.deepEqual([read.size, read.sha], [50 * 1024 * 1024, written]);
});
