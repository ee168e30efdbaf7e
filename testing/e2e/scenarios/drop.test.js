// Files dragged from the desktop onto the real window: WebKitGTK gives the page
// neither File objects nor the addresses of such a drop, so the page asks the
// shell for the paths it recorded and reads each local file through the shell.
// A real XTest drag carries a PDF and a folder onto the empty workbench; the
// PDF arrives in the workbench and the store with its name, bytes and the
// disk's modification time, and the folder is skipped.
import assert from 'node:assert/strict';
import { createHash } from 'node:crypto';
import { mkdirSync, utimesSync, writeFileSync } from 'node:fs';
import path from 'node:path';

import { App } from '../lib/app.js';
import { runProgram } from '../lib/helper-program.js';
import { OPENED_FILES } from '../lib/open-files.js';
import { scenario } from '../lib/scenario.js';
import { pdfFromObjects } from '../lib/small-pdf.js';
import { waitFor } from '../lib/wait.js';

const STORED = `
  const db = await new Promise((resolve, reject) => {
    const open = indexedDB.open('tarnwell-pdf-files');
    open.onsuccess = () => resolve(open.result);
    open.onerror = () => reject(open.error);
  });
  const record = await new Promise((resolve, reject) => {
    const request = db.transaction('files').objectStore('files').get(args[0]);
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
  });
  db.close();
  const bytes = record.data instanceof Blob ? await record.data.arrayBuffer() : record.data;
  const hash = Array.from(new Uint8Array(await crypto.subtle.digest('SHA-256', bytes)),
    (b) => b.toString(16).padStart(2, '0')).join('');
  return { name: record.name, type: record.type, size: record.size, lastModified: record.lastModified, hash };`;

/**
 * Drags `paths` from a desktop source onto the middle of the window and drops
 * them once the page has accepted the drag (a loaded page answers dragover
 * late, and a drop released before that is not the page's).
 */
async function dropOnPage(app, sandbox, paths) {
  await app.inPage(`
    window.__vqAcceptedDragovers = 0;
    window.addEventListener('dragover', (event) => {
      if (event.defaultPrevented) window.__vqAcceptedDragovers += 1;
    });`);
  const release = path.join(sandbox.workDir, 'release the drag');
  const drag = runProgram(
    process.env.VQ_E2E_XTEST_DRAG,
    [`--release-when=${release}`, String(app.pid), ...paths],
    sandbox,
  );
  try {
    await waitFor('the page to accept the drag', () =>
      app.inPage('return window.__vqAcceptedDragovers >= 3;'),
    );
  } finally {
    writeFileSync(release, '');
  }
  const { code, output } = await drag;
  assert.equal(code, 0, output);
}

const PDF = pdfFromObjects([
  '<< /Type /Catalog /Pages 2 0 R >>',
  '<< /Type /Pages /Kids [3 0 R] /Count 1 >>',
  '<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>',
]);

scenario('a PDF dragged from the desktop onto the window is opened and stored', {}, async (sandbox) => {
  const pdf = PDF;
  const dropped = path.join(sandbox.workDir, 'dragged in.pdf');
  writeFileSync(dropped, pdf);
  // A time in the past, to tell the disk's time from the moment of the drop.
  const modified = new Date('2024-03-05T06:07:08Z');
  utimesSync(dropped, modified, modified);
  const folder = path.join(sandbox.workDir, 'a folder');
  mkdirSync(folder);

  const app = await App.launch(sandbox);
  await waitFor('the empty workbench', () =>
    app.inPage(`return document.querySelector('.vq-empty-workbench') !== null;`),
  );

  await dropOnPage(app, sandbox, [dropped, folder]);

  const [opened] = await waitFor('the dropped file in the workbench', async () => {
    const files = await app.inPage(OPENED_FILES);
    return files.length > 0 ? files : null;
  });
  assert.deepEqual(await app.inPage(OPENED_FILES), [opened]);
  assert.deepEqual(await app.inPage(STORED, opened.id), {
    name: 'dragged in.pdf',
    type: 'application/pdf',
    size: pdf.length,
    lastModified: modified.getTime(),
    hash: createHash('sha256').update(pdf).digest('hex'),
  });
});

scenario('a PDF dragged from the desktop onto the file library is stored there', {}, async (sandbox) => {
  const dropped = path.join(sandbox.workDir, 'for the library.pdf');
  writeFileSync(dropped, PDF);
  const app = await App.launch(sandbox);
  await waitFor('the empty workbench', () =>
    app.inPage(`return document.querySelector('.vq-empty-workbench') !== null;`),
  );
  await app.inPage(`document.querySelector('button[aria-label="File library"]').click();`);
  await waitFor('the file library', () =>
    app.inPage(`return document.querySelector('.vq-files-page') !== null;`),
  );

  await dropOnPage(app, sandbox, [dropped]);

  const id = await waitFor('the dropped file listed in the library', () =>
    app.inPage(`
      const row = Array.from(document.querySelectorAll('.vq-files-page [data-file-id]'))
        .find((element) => element.textContent.includes('for the library.pdf'));
      return row ? row.dataset.fileId : null;`),
  );
  const stored = await app.inPage(STORED, id);
  assert.equal(stored.name, 'for the library.pdf');
  assert.equal(stored.hash, createHash('sha256').update(PDF).digest('hex'));
  // The library keeps what is dropped on it; the workbench stays as it was.
  assert.deepEqual(await app.inPage(OPENED_FILES), []);
});
