// Files are never lost to a busy machine or a crashed page: two PDFs handed over
// while every core is busy are stored before the closed window lets the process
// end, and a page whose web process is killed comes back with the same files.
import assert from 'node:assert/strict';
import { createHash } from 'node:crypto';
import { writeFileSync } from 'node:fs';
import path from 'node:path';

import { App } from '../lib/app.js';
import { evaluateInWindow, inWindow, startWithInspector } from '../lib/inspector.js';
import { startCpuLoad } from '../lib/load.js';
import { OPENED_FILES, STORED_RECORDS } from '../lib/open-files.js';
import { descendantsRunning, isAlive } from '../lib/processes.js';
import { scenario } from '../lib/scenario.js';
import { helveticaPagePdf } from '../lib/small-pdf.js';
import { waitFor } from '../lib/wait.js';

/** Every stored record's name with the SHA-256 of its bytes. */
const STORED_DIGESTS = `
  const records = await ${STORED_RECORDS};
  const out = [];
  for (const record of records) {
    const bytes = record.data instanceof Blob ? await record.data.arrayBuffer() : record.data;
    const digest = await crypto.subtle.digest('SHA-256', bytes);
    out.push([record.name, Array.from(new Uint8Array(digest), (b) => b.toString(16).padStart(2, '0')).join('')]);
  }
  return out.sort();`;

const sha256 = (bytes) => createHash('sha256').update(bytes).digest('hex');

function twoPdfs(sandbox) {
  return ['first', 'second'].map((name) => {
    const bytes = helveticaPagePdf(`BT /F1 24 Tf 72 700 Td (${name} page) Tj ET`);
    const file = path.join(sandbox.root, `${name}.pdf`);
    writeFileSync(file, bytes);
    return { file, name: `${name}.pdf`, digest: sha256(bytes) };
  });
}

scenario(
  'two PDFs handed over on a busy machine are stored before the closed window ends',
  {},
  async (sandbox, t) => {
    startCpuLoad(sandbox, t);
    const pdfs = twoPdfs(sandbox);
    const app = await App.launch(sandbox, { args: pdfs.map(({ file }) => file) });
    // The moment the page has taken the paths, the shell no longer holds them.
    await waitFor('the page to take both files', () =>
      sandbox.shellLog().some((line) => line.includes('Returning and clearing 2 opened file(s)')),
    );
    await app.closeWindow();
    assert.equal(await app.waitForExit({ timeoutMs: 90000 }), 0);
    await app.dispose();

    const restarted = await App.launch(sandbox);
    assert.deepEqual(
      await restarted.inPage(STORED_DIGESTS),
      pdfs.map(({ name, digest }) => [name, digest]),
      'both files are in the library with their bytes',
    );
  },
);

// WebKitWebDriver ends its session when the page's process dies ("session deleted because
// of page crash or hang"), so this journey starts the application itself and reads its
// page through the inspector.
scenario('a page whose web process was killed comes back with the same files', {}, async (sandbox) => {
  const pdfs = twoPdfs(sandbox);
  const started = await startWithInspector(
    sandbox,
    pdfs.map(({ file }) => file),
  );
  const { child: app, port, exited } = started;
  try {
    const files = () => inWindow(port, OPENED_FILES);
    // Reading, storing and remembering two files takes a while on a busy machine.
    const open = await waitFor(
      'both files in the workbench',
      async () => {
        const opened = await files().catch(() => []);
        return opened.length === 2 ? opened : null;
      },
      { timeoutMs: 150000 },
    );
    await waitFor('both files stored', async () => (await inWindow(port, STORED_DIGESTS)).length === 2, {
      timeoutMs: 120000,
    });
    const loadedAt = await evaluateInWindow(port, 'performance.timeOrigin');

    const [page] = descendantsRunning(app.pid, 'WebKitWebProcess');
    assert.ok(page, 'the page runs in a web process of the shell');
    process.kill(page, 'SIGKILL');
    await waitFor('the killed web process to be gone', () => !isAlive(page));
    await waitFor('the shell to load the page again', () =>
      started.output.includes('loading the page again'),
    );

    const shown = `return [...document.querySelectorAll('[data-file-id]')].map((node) => node.dataset.fileId);`;
    const back = await waitFor(
      'the page to come back with its files',
      async () => {
        if ((await evaluateInWindow(port, 'performance.timeOrigin').catch(() => loadedAt)) === loadedAt)
          return null;
        const ids = await inWindow(port, shown).catch(() => []);
        return ids.length > 0 ? ids : null;
      },
      { timeoutMs: 120000 },
    );
    assert.deepEqual(
      [...new Set(back)].sort(),
      open.map(({ id }) => id).sort(),
      'the same files, restored from the store',
    );
    assert.ok(isAlive(app.pid), 'the application ran on');
  } finally {
    app.kill('SIGTERM');
    await exited;
  }
});
