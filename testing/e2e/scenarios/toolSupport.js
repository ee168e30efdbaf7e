// Shared by the tool scenarios: the stand-in steered by its fixture file and read
// back through its journal, a file handed over to the running window, a tool
// opened from the picker as a user would, and buttons pressed once they are ready.
import assert from 'node:assert/strict';
import { existsSync, readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';

import { App, runDirectly } from '../lib/app.js';
import { OPENED_FILES } from '../lib/open-files.js';
import { waitFor } from '../lib/wait.js';

const OPEN_TOOL = `
  const [id] = args;
  const link = document.querySelector('[data-tool-id="' + id + '"] a.vq-tool-button');
  if (!link) {
    // The picker draws a group only as it nears the view: scroll on (from the top again
    // once at the end) and try again.
    let list = document.querySelector('[data-tool-id]')?.parentElement ?? null;
    while (list && list.scrollHeight <= list.clientHeight) list = list.parentElement;
    if (list && list.scrollTop + list.clientHeight >= list.scrollHeight - 1) list.scrollTo(0, 0);
    else list?.scrollBy(0, list.clientHeight);
    return false;
  }
  if (link.getAttribute('aria-disabled')) return false;
  link.click();
  return true;`;

const CLICK = `
  const [selector] = args;
  const element = document.querySelector(selector);
  // While files load, a run button's place holds a progress bar under the same test id.
  if (!element || element.disabled || element.dataset.disabledReason) return false;
  element.click();
  return true;`;

// Looks without creating: a database this query made would stand in the way of the app's own.
const STORED = `
  const [id] = args;
  const db = await new Promise((resolve) => {
    const open = indexedDB.open('tarnwell-pdf-files');
    open.onupgradeneeded = () => open.transaction.abort();
    open.onsuccess = () => resolve(open.result);
    open.onerror = () => resolve(null);
  });
  if (!db) return null;
  try {
    if (!db.objectStoreNames.contains('files')) return null;
    const record = await new Promise((resolve, reject) => {
      const request = db.transaction('files').objectStore('files').get(id);
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => reject(request.error);
    });
    if (!record) return null;
    const data = record.data instanceof Blob ? await record.data.arrayBuffer() : record.data;
    const text = new TextDecoder('latin1').decode(new Uint8Array(data));
    // Page objects, not the page tree.
    const pages = (text.match(/\\/Type\\s*\\/Page(?![s\\w])/g) ?? []).length;
    return { name: record.name, versionNumber: record.versionNumber, pages };
  } finally {
    db.close();
  }`;

/** Launches the window on a stand-in steered by `fixtures`, and waits for it to be online. */
export async function launchWithStandin(sandbox, fixtures = {}) {
  const fixtureFile = path.join(sandbox.stateDir, 'fixtures.json');
  const journalFile = path.join(sandbox.stateDir, 'journal.jsonl');
  writeFileSync(fixtureFile, JSON.stringify(fixtures));
  const app = await App.launch(sandbox, {
    env: { VQ_STANDIN_FIXTURES: fixtureFile, VQ_STANDIN_JOURNAL: journalFile },
  });
  await waitFor(
    'the server to be online',
    async () => (await app.inPage('return document.title;')) === 'Tarnwell PDF (stand-in)',
  );
  /** The POSTs the stand-in took on `wanted`, in order. */
  const posts = (wanted) =>
    existsSync(journalFile)
      ? readFileSync(journalFile, 'utf8')
          .split('\n')
          .filter((line) => line.trim() !== '')
          .map((line) => JSON.parse(line))
          .filter((entry) => entry.method === 'POST' && entry.path === wanted)
      : [];
  return { app, posts };
}

/** The open files once `accept` holds for them. */
export function openedFilesWhen(app, what, accept, options) {
  return waitFor(
    what,
    async () => {
      const files = await app.inPage(OPENED_FILES);
      return accept(files) ? files : null;
    },
    options,
  );
}

/** Hands `file` to the running window as a second launch would; answers the open files then. */
export async function handOver(sandbox, app, file) {
  const second = await runDirectly(sandbox, [file]);
  assert.equal(second.code, 0, second.output);
  const name = path.basename(file);
  return openedFilesWhen(app, `${name} in the workbench`, (files) =>
    files.some((entry) => entry.name === name),
  );
}

export async function openTool(app, id) {
  await waitFor(`the ${id} tool to open`, () => app.inPage(OPEN_TOOL, id));
  await waitFor(`the ${id} panel`, () =>
    app.inPage(`return document.querySelector('[data-testid="tool-flow"]') !== null;`),
  );
}

/** Clicks what `selector` finds once it is there and enabled. */
export async function clickWhenReady(app, what, selector) {
  await waitFor(what, () => app.inPage(CLICK, selector));
}

/** Name, version and page count of a stored file, read from its bytes. */
export function storedFile(app, id) {
  return app.inPage(STORED, id);
}

export { OPENED_FILES };
