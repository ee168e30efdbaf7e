// Server copies from the real shell: a handed-over PDF's card in the file editor is
// uploaded to the stand-in's storage and shared by a link, crossing from the app's
// own scheme to the server (CORS preflights included); once removed from this device
// only, the library lists its server copy each time it opens, never empty meanwhile.
import assert from 'node:assert/strict';
import { copyFileSync, readdirSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { App, runDirectly } from '../lib/app.js';
import { CLICK_TEXT as CLICK } from '../lib/page-actions.js';
import { scenario } from '../lib/scenario.js';
import { waitFor } from '../lib/wait.js';
import { READ_STORED_RECORDS } from '../lib/workbench.js';

const FIXTURES = path.join(path.dirname(fileURLToPath(import.meta.url)), '..', '..', 'fixtures', 'pdf');

/** Opens the action menu of the card named `name` and picks `action`. */
const CARD_ACTION = `
  const [name, action] = args;
  const card = Array.from(document.querySelectorAll('[data-file-card]'))
    .find((element) => element.textContent.includes(name));
  if (!card) return false;
  const item = document.querySelector('[data-card-action="' + action + '"]');
  if (item) { item.click(); return true; }
  card.querySelector('button[aria-label="File actions"]')?.click();
  return false;`;

/** The library's rows, as "id|text". */
const LIBRARY_ROWS = `
  return Array.from(document.querySelectorAll('[data-testid="vq-files-list"] [data-file-id]'),
    (row) => row.dataset.fileId + '|' + row.textContent);`;

/**
 * Opens the library from the rail, noting whether its list, when it first appears,
 * already has rows, and whether it ever says it is empty.
 */
const OPEN_LIBRARY_WATCHED = `
  const watch = { firstRows: null, saidEmpty: false };
  window.__vqLibraryWatch = watch;
  const check = () => {
    const list = document.querySelector('[data-testid="vq-files-list"]');
    if (!list) return;
    if (watch.firstRows === null) watch.firstRows = list.querySelectorAll('[data-file-id]').length;
    if (list.textContent.includes('Nothing here yet')) watch.saidEmpty = true;
  };
  watch.observer = new MutationObserver(check);
  watch.observer.observe(document.body, { childList: true, subtree: true, characterData: true });
  document.querySelector('nav [aria-label="File library"]').click();
  check();
  return true;`;

/** The server id each stored file carries, by name ("" when it has none). */
const SERVER_IDS = `${READ_STORED_RECORDS}
  return Object.fromEntries(records.map((record) => [record.name, record.remoteStorageId ?? '']));`;

scenario('a file card is uploaded to server storage and shared by a link', {}, async (sandbox) => {
  const fixtures = path.join(sandbox.root, 'fixtures.json');
  writeFileSync(
    fixtures,
    JSON.stringify({
      appConfig: { storageEnabled: true, storageSharingEnabled: true, storageShareLinksEnabled: true },
    }),
  );
  const pdf = readdirSync(FIXTURES).find((name) => name.endsWith('.pdf'));
  const first = path.join(sandbox.root, 'Contract.pdf');
  const second = path.join(sandbox.root, 'Annex.pdf');
  copyFileSync(path.join(FIXTURES, pdf), first);
  copyFileSync(path.join(FIXTURES, pdf), second);

  const app = await App.launch(sandbox, {
    env: { VQ_STANDIN_FIXTURES: fixtures },
  });
  await waitFor(
    'the server to be online',
    async () => (await app.inPage('return document.title;')) === 'Tarnwell PDF (stand-in)',
  );
  const handed = await runDirectly(sandbox, [first, second]);
  assert.equal(handed.code, 0, handed.output);

  // Two files open in the file editor; the card offers the upload once the server's settings are in.
  await waitFor('the upload action of the Contract card', () =>
    app.inPage(CARD_ACTION, 'Contract.pdf', 'upload'),
  );
  await waitFor('the upload dialog', () => app.inPage(CLICK, '[role="dialog"] button', 'Upload'));
  await waitFor('the upload toast', () =>
    app.inPage(`return document.body.textContent.includes('Uploaded to server');`),
  );
  // The storage routes are not journaled: the stored record carries the server's id.
  const stored = await waitFor('the server id on the stored file', async () => {
    const ids = await app.inPage(SERVER_IDS);
    return ids['Contract.pdf'] ? ids : null;
  });
  assert.equal(stored['Annex.pdf'], '');

  // The stored copy is shared by a link to it, without storing again.
  await waitFor('the share action of the Contract card', () =>
    app.inPage(CARD_ACTION, 'Contract.pdf', 'share'),
  );
  await waitFor('the share dialog', () => app.inPage(CLICK, '[role="dialog"] button', 'Generate Link'));
  const address = await waitFor('the link address', () =>
    app.inPage(`return Array.from(document.querySelectorAll('[role="dialog"] input'),
      (input) => input.value).find((value) => value.includes('/share/')) ?? null;`),
  );
  assert.match(address, /\/share\/[^/]+$/);
  assert.equal((await app.inPage(SERVER_IDS))['Contract.pdf'], stored['Contract.pdf']);

  await waitFor('the share dialog to close', () =>
    app.inPage(CLICK, '[role="dialog"] button.mantine-Modal-close'),
  );
  await waitFor('no dialog', () => app.inPage(`return !document.querySelector('[role="dialog"]');`));

  // Removed from this device only: the server copy stays and is listed in its place.
  await app.inPage(OPEN_LIBRARY_WATCHED);
  await waitFor('the Contract row in the library', async () =>
    (await app.inPage(LIBRARY_ROWS)).some((row) => row.includes('Contract.pdf')),
  );
  // The stored file and its server copy are one file: one row, not a second server-only one.
  const contractRows = (await app.inPage(LIBRARY_ROWS)).filter((row) => row.includes('Contract.pdf'));
  assert.equal(contractRows.length, 1, contractRows.join('\n'));
  assert.doesNotMatch(contractRows[0], /^server-/);
  await waitFor('the Contract row menu', () =>
    app.inPage(CLICK, '[data-testid="vq-files-list"] button[aria-label="Actions for Contract.pdf"]'),
  );
  await waitFor('the Delete item', () => app.inPage(CLICK, '[role="menuitem"]', 'Delete'));
  await waitFor('the device-only choice', () =>
    app.inPage(CLICK, '[role="dialog"] label', 'This device only'),
  );
  await waitFor('the delete button', () => app.inPage(CLICK, '[role="dialog"] button', 'Delete'));
  await waitFor(
    'the stored Contract record to go',
    async () => !('Contract.pdf' in (await app.inPage(SERVER_IDS))),
  );
  const serverRow = await waitFor('the server copy listed', async () =>
    (await app.inPage(LIBRARY_ROWS)).find((row) => row.startsWith(`server-${stored['Contract.pdf']}|`)),
  );
  assert.match(serverRow, /Contract\.pdf/);

  // Away and back: the library draws the server copy in the same pass it opens in.
  await waitFor('the editor', () => app.inPage(CLICK, 'nav [aria-label="Editor"]'));
  await waitFor('the library to close', async () => (await app.inPage(LIBRARY_ROWS)).length === 0);
  await app.inPage(OPEN_LIBRARY_WATCHED);
  await waitFor('the server copy listed again', async () =>
    (await app.inPage(LIBRARY_ROWS)).some((row) => row.startsWith(`server-${stored['Contract.pdf']}|`)),
  );
  const watch = await app.inPage(`
    const watch = window.__vqLibraryWatch;
    watch.observer.disconnect();
    return { firstRows: watch.firstRows, saidEmpty: watch.saidEmpty };`);
  assert.deepEqual(watch, { firstRows: 1, saidEmpty: false });
});
