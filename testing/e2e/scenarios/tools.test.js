// A tool run in the real shell: a handed-over PDF is rotated through the
// processing server into a second version, downloaded next to an existing file
// of its name without replacing it, undone, and rotated again.
import assert from 'node:assert/strict';
import { existsSync, mkdirSync, readFileSync, readdirSync, writeFileSync } from 'node:fs';
import path from 'node:path';

import { App, runDirectly } from '../lib/app.js';
import { scenario } from '../lib/scenario.js';
import { waitFor } from '../lib/wait.js';
import { STORED_LEAVES } from '../lib/workbench.js';
import { clickWhenReady, openTool } from './toolSupport.js';

const REPORT = '%PDF-1.4\n1 0 obj << /Type /Catalog >> endobj\ntrailer << /Root 1 0 R >>\n%%EOF\n';

const rotatePosts = (journal) =>
  existsSync(journal)
    ? readFileSync(journal, 'utf8')
        .split('\n')
        .filter((line) => line.trim() !== '')
        .map((line) => JSON.parse(line))
        .filter((entry) => entry.method === 'POST' && entry.path === '/api/v1/general/rotate-pdf')
    : [];

const click = clickWhenReady;

/** Keeps every text the run's status line shows, as the run goes too fast to poll. */
const watchRunStatus = (app) =>
  app.inPage(`
    const shown = [];
    window.__vqRunStatus = shown;
    new MutationObserver(() => {
      const text = document.querySelector('[data-testid="run-status"]')?.textContent;
      if (text && text !== shown[shown.length - 1]) shown.push(text);
    }).observe(document.body, { childList: true, subtree: true, characterData: true });
  `);

async function rotateOnce(app) {
  await click(app, 'the Rotate button to be ready', '[data-testid="rotate-submit"]');
  await waitFor('the review with its download', () =>
    app.inPage(`return !!document.querySelector('[data-testid="review-download"]');`),
  );
}

scenario(
  'a handed-over PDF is rotated, downloaded under a free name, undone and rotated again',
  {},
  async (sandbox) => {
    const downloads = path.join(sandbox.home, 'Downloads');
    mkdirSync(downloads, { recursive: true });
    writeFileSync(path.join(sandbox.configHome, 'user-dirs.dirs'), 'XDG_DOWNLOAD_DIR="$HOME/Downloads"\n');
    writeFileSync(path.join(downloads, 'report.pdf'), 'the original report');
    const journal = path.join(sandbox.root, 'journal.jsonl');
    const input = path.join(sandbox.root, 'report.pdf');
    writeFileSync(input, REPORT);

    const app = await App.launch(sandbox, { env: { VQ_STANDIN_JOURNAL: journal } });
    await waitFor(
      'the server to be online',
      async () => (await app.inPage('return document.title;')) === 'Tarnwell PDF (stand-in)',
    );
    const second = await runDirectly(sandbox, [input]);
    assert.equal(second.code, 0, second.output);
    await waitFor('the handed-over file in the workbench', async () =>
      (await app.inPage(STORED_LEAVES)).includes('report.pdf v1'),
    );

    await openTool(app, 'rotate');
    await click(app, 'the clockwise turn', 'button[aria-label="Rotate Clockwise"]');
    await watchRunStatus(app);
    await rotateOnce(app);
    // The one file's counter shows at once, not held back with the statuses that come fast.
    const shown = await app.inPage('return window.__vqRunStatus;');
    assert.ok(shown.includes('Processing report.pdf (1/1)'), `status line showed: ${shown.join(' | ')}`);
    const [post] = rotatePosts(journal);
    assert.ok(post, 'the run posted to the rotate path');
    assert.deepEqual(
      post.parts.map((part) => [part.name, part.value ?? part.fileName]),
      [
        ['angle', '90'],
        ['fileInput', 'report.pdf'],
      ],
    );
    assert.ok(post.browserId, 'the post carries the browser id');
    await waitFor(
      'the result stored as version 2',
      async () => JSON.stringify(await app.inPage(STORED_LEAVES)) === JSON.stringify(['report.pdf v2']),
    );

    await click(app, 'the download button', '[data-testid="review-download"]');
    await waitFor('the download to land', () => existsSync(path.join(downloads, 'report (1).pdf')));
    assert.equal(readFileSync(path.join(downloads, 'report (1).pdf'), 'utf8'), REPORT);
    assert.equal(readFileSync(path.join(downloads, 'report.pdf'), 'utf8'), 'the original report');

    await click(app, 'the Undo button', '[data-testid="review-undo"]');
    await waitFor(
      'the original back as the stored leaf',
      async () => JSON.stringify(await app.inPage(STORED_LEAVES)) === JSON.stringify(['report.pdf v1']),
    );

    await rotateOnce(app);
    assert.equal(rotatePosts(journal).length, 2);
    await click(app, 'the download button', '[data-testid="review-download"]');
    await waitFor('the second download to land', () => existsSync(path.join(downloads, 'report (2).pdf')));
    await waitFor('no temporary file to be left', () => readdirSync(downloads).length === 3);
    assert.deepEqual(readdirSync(downloads).sort(), ['report (1).pdf', 'report (2).pdf', 'report.pdf']);
    assert.equal(readFileSync(path.join(downloads, 'report.pdf'), 'utf8'), 'the original report');
  },
);
