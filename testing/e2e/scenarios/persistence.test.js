// Persistence: what the page keeps in IndexedDB and local storage is still
// there after the application was closed and started again.
import assert from 'node:assert/strict';
import { randomUUID } from 'node:crypto';
import { readdirSync } from 'node:fs';

import { App } from '../lib/app.js';
import { scenario } from '../lib/scenario.js';

const OPEN_DATABASE = `
  const db = await new Promise((resolve, reject) => {
    const open = indexedDB.open('vq-e2e', 1);
    open.onupgradeneeded = () => open.result.createObjectStore('values');
    open.onsuccess = () => resolve(open.result);
    open.onerror = () => reject(open.error);
  });
`;

const WRITE = `
  const [value] = args;
  localStorage.setItem('vq-e2e-value', value);
  ${OPEN_DATABASE}  await new Promise((resolve, reject) => {
    const tx = db.transaction('values', 'readwrite');
    tx.objectStore('values').put(value, 'kept');
    tx.oncomplete = resolve;
    tx.onerror = () => reject(tx.error);
  });
  db.close();`;

const READ = `
  ${OPEN_DATABASE}  const indexed = await new Promise((resolve, reject) => {
    const get = db.transaction('values').objectStore('values').get('kept');
    get.onsuccess = () => resolve(get.result ?? null);
    get.onerror = () => reject(get.error);
  });
  db.close();
  return { local: localStorage.getItem('vq-e2e-value'), indexed };`;

scenario('IndexedDB and local storage survive a restart', {}, async (sandbox) => {
  const value = randomUUID();
  const first = await App.launch(sandbox);
  await first.inPage(WRITE, value);
  await first.closeWindow();
  assert.equal(await first.waitForExit(), 0);
  await first.dispose();

  assert.ok(
    readdirSync(sandbox.frameworkDataDir).length > 0,
    'the web data lies in the application data folder',
  );

  const second = await App.launch(sandbox);
  assert.deepEqual(await second.inPage(READ), { local: value, indexed: value });
});

// WebKit writes local storage to disk lazily; a value set just before the window
// closes must still land before the process ends. Several rounds, since a lost
// write shows only now and then.
scenario('a local storage value set just before closing survives each restart', {}, async (sandbox) => {
  let kept = null;
  for (let round = 1; round <= 4; round += 1) {
    const app = await App.launch(sandbox);
    assert.equal(
      await app.inPage(`return localStorage.getItem('vq-e2e-last');`),
      kept,
      `round ${round} finds the value of the round before`,
    );
    kept = randomUUID();
    await app.inPage(`localStorage.setItem('vq-e2e-last', args[0]);`, kept);
    await app.closeWindow();
    assert.equal(await app.waitForExit(), 0);
    await app.dispose();
  }
  const last = await App.launch(sandbox);
  assert.equal(await last.inPage(`return localStorage.getItem('vq-e2e-last');`), kept);
});
