// An archive handed over on the command line opens as its PDFs, in archive order and
// under their names; Merge counts only the two it can take and says why the
// password-protected one stays out, as the sidebar does; Rotate sends only those two
// through the stand-in, and the page editor shows the new versions' pages at once.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { copyFileSync, mkdirSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { runDirectly } from '../lib/app.js';
import { scenario } from '../lib/scenario.js';
import { waitFor } from '../lib/wait.js';
import { clickWhenReady, launchWithStandin, openedFilesWhen, openTool } from './toolSupport.js';

const FIXTURES = path.join(path.dirname(fileURLToPath(import.meta.url)), '..', '..', 'fixtures', 'encrypted');

const TEXTS = `
  const [selector] = args;
  return Array.from(document.querySelectorAll(selector), (element) => element.textContent);`;

const CLICK = `
  const target = document.querySelector(args[0]);
  if (!target) return false;
  target.click();
  return true;`;

const CLICK_BUTTON = `
  const [text] = args;
  const button = Array.from(document.querySelectorAll('button')).find(
    (element) => element.textContent.trim() === text && !element.disabled,
  );
  if (!button) return false;
  button.click();
  return true;`;

/** The page editor's tiles, and the files it shows without pages, by kind. */
const PAGE_EDITOR = `
  return {
    tiles: document.querySelectorAll('[data-page-id]').length,
    others: Array.from(document.querySelectorAll('.vq-pe-other'), (other) => other.dataset.kind),
  };`;

scenario(
  'an archive of three PDFs, one locked, opens as three files that tools take or leave out',
  {},
  async (sandbox) => {
    // Archive order differs from name order: the files must come in the archive's.
    const folder = path.join(sandbox.root, 'papers');
    mkdirSync(folder, { recursive: true });
    copyFileSync(path.join(FIXTURES, 'plain.pdf'), path.join(folder, 'minutes.pdf'));
    copyFileSync(path.join(FIXTURES, 'plain.pdf'), path.join(folder, 'agenda.pdf'));
    execFileSync('qpdf', [
      '--encrypt',
      'pw',
      'pw',
      '256',
      '--',
      path.join(FIXTURES, 'plain.pdf'),
      path.join(folder, 'locked.pdf'),
    ]);
    const archive = path.join(sandbox.root, 'papers.zip');
    execFileSync('zip', ['-q', archive, 'minutes.pdf', 'agenda.pdf', 'locked.pdf'], { cwd: folder });

    const { app, posts } = await launchWithStandin(sandbox);
    const second = await runDirectly(sandbox, [archive]);
    assert.equal(second.code, 0, second.output);
    const opened = await openedFilesWhen(app, 'the three PDFs of the archive', (files) => files.length === 3);
    assert.deepEqual(
      opened.map((file) => file.name),
      ['minutes.pdf', 'agenda.pdf', 'locked.pdf'],
    );

    // The locked file asks for its password; the user carries on without it.
    await waitFor('the password prompt', () =>
      app.inPage(
        `return document.querySelector('[data-testid="password-prompt-file"]')?.textContent ?? null;`,
      ),
    );
    await waitFor('the prompt to be skipped', () => app.inPage(CLICK_BUTTON, 'Skip for now'));

    await openTool(app, 'merge');
    // What the Files step says once its count settles (the locked file is known on adding).
    const filesStep = () =>
      Promise.all([
        app.inPage(TEXTS, '[data-testid="files-step-summary"]'),
        app.inPage(TEXTS, '[data-testid="files-step-left-out"]'),
      ]);
    await waitFor(
      'Merge to count the two it can take',
      async () => (await filesStep())[0][0] === '✓ 2 files',
    ).catch(() => undefined);
    assert.deepEqual(await filesStep(), [
      ['✓ 2 files'],
      ['Not included in this tool run: locked.pdf (password-protected; unlock it first)'],
    ]);
    await waitFor(
      'the sidebar to mark the locked file',
      async () => (await app.inPage(TEXTS, '[data-testid="sidebar-left-out"]')).length === 1,
    );

    await clickWhenReady(app, 'the way back to all tools', 'button[aria-label="Back to all tools"]');
    await openTool(app, 'rotate');
    await clickWhenReady(app, 'the clockwise turn', 'button[aria-label="Rotate Clockwise"]');
    await clickWhenReady(app, 'the Rotate button to be ready', '[data-testid="rotate-submit"]');
    await waitFor('the review', () =>
      app.inPage(`return !!document.querySelector('[data-testid="review-download"]');`),
    );
    assert.deepEqual(
      posts('/api/v1/general/rotate-pdf').map(
        (post) => post.parts.find((part) => part.name === 'fileInput')?.fileName,
      ),
      ['minutes.pdf', 'agenda.pdf'],
    );

    await clickWhenReady(app, 'the way back to all tools', 'button[aria-label="Back to all tools"]');
    await waitFor('the page editor to open', () =>
      app.inPage(CLICK, '[data-tool-id="multiTool"] .vq-tool-button'),
    );
    const shown = await waitFor('the new versions\u2019 pages', async () => {
      const editor = await app.inPage(PAGE_EDITOR);
      return editor.tiles === 2 ? editor : null;
    });
    assert.deepEqual(shown.others, ['encrypted']);
  },
);
