// Tool runs whose results are new files, in the real shell: a split started in the
// viewer keeps its review, so its parts download as one ZIP and the split is undone;
// merge, extract images and PDF to image hand their new files over and are undone; a
// two-step automation stores one version named after it.
import assert from 'node:assert/strict';
import { copyFileSync, existsSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';

import { scenario } from '../lib/scenario.js';
import { waitFor } from '../lib/wait.js';
import { FIXTURES, leaves, SHOWN, typeInto } from './toolPanels.js';
import {
  clickWhenReady,
  handOver,
  launchWithStandin,
  OPENED_FILES,
  openedFilesWhen,
  openTool,
} from './toolSupport.js';

scenario(
  'a split started in the viewer downloads its files as one ZIP and is undone',
  {},
  async (sandbox) => {
    const downloads = path.join(sandbox.home, 'Downloads');
    mkdirSync(downloads, { recursive: true });
    writeFileSync(path.join(sandbox.configHome, 'user-dirs.dirs'), 'XDG_DOWNLOAD_DIR="$HOME/Downloads"\n');
    const pdf = path.join(sandbox.workDir, 'letter.pdf');
    copyFileSync(path.join(FIXTURES, 'plain.pdf'), pdf);
    const { app, posts } = await launchWithStandin(sandbox, {
      replies: { '/api/v1/general/split-by-size-or-count': [{ kind: 'zip', copies: 3 }] },
    });
    await handOver(sandbox, app, pdf);
    await waitFor('the viewer to show the handed-over file', () =>
      app.inPage(`return document.querySelector('[data-workbench]')?.dataset.workbench === 'viewer';`),
    );

    await openTool(app, 'split');
    await clickWhenReady(app, 'the page count method', '[data-testid="split-method-byPageCount"]');
    await typeInto(app, 'Pages per file', '1');
    await clickWhenReady(app, 'the Split button to be ready', '[data-testid="split-submit"]');
    await openedFilesWhen(
      app,
      'the three parts in place of the letter',
      (opened) =>
        JSON.stringify(opened.map((file) => file.name)) === '["letter_1.pdf","letter_2.pdf","letter_3.pdf"]',
    );
    assert.deepEqual(
      posts('/api/v1/general/split-by-size-or-count')[0].parts.map((part) => [
        part.name,
        part.value ?? part.fileName,
      ]),
      [
        ['splitType', '1'],
        ['splitValue', '1'],
        ['fileInput', 'letter.pdf'],
      ],
    );

    // The file editor takes over from the viewer; the review stays with its download and undo.
    await clickWhenReady(app, 'the download of all three', '[data-testid="review-download"]');
    const zip = path.join(downloads, 'split_results.zip');
    await waitFor('split_results.zip to land', () => existsSync(zip) && readFileSync(zip).length > 0);
    const bytes = readFileSync(zip);
    assert.equal(bytes.subarray(0, 2).toString('latin1'), 'PK');
    for (const name of ['letter_1.pdf', 'letter_2.pdf', 'letter_3.pdf']) {
      assert.ok(bytes.includes(Buffer.from(name)), `${name} in the ZIP`);
    }

    await clickWhenReady(app, 'the Undo button', '[data-testid="review-undo"]');
    await openedFilesWhen(
      app,
      'the letter back alone',
      (opened) => JSON.stringify(opened.map((file) => file.name)) === '["letter.pdf"]',
    );
    assert.ok(await app.inPage(SHOWN, '[data-testid="split-submit"]'), 'the panel is back to its settings');
  },
);

scenario('runs that make new files keep their review and are undone', {}, async (sandbox) => {
  for (const name of ['letter.pdf', 'annex.pdf'])
    copyFileSync(path.join(FIXTURES, 'plain.pdf'), path.join(sandbox.workDir, name));
  const { app, posts } = await launchWithStandin(sandbox, {
    replies: {
      '/api/v1/misc/extract-images': [
        {
          kind: 'zipEntries',
          entries: [
            ['seal.png', 'a'],
            ['logo.png', 'b'],
          ],
        },
      ],
      '/api/v1/convert/pdf/img': [{ kind: 'convert' }],
    },
  });
  await handOver(sandbox, app, path.join(sandbox.workDir, 'letter.pdf'));
  await handOver(sandbox, app, path.join(sandbox.workDir, 'annex.pdf'));
  const names = async () => JSON.stringify((await app.inPage(OPENED_FILES)).map((file) => file.name));
  const both = '["letter.pdf","annex.pdf"]';

  // Merge leaves the viewer for the file editor by itself, then opens its one PDF in the viewer.
  await openTool(app, 'merge');
  await clickWhenReady(app, 'the Merge button to be ready', '[data-testid="merge-submit"]');
  await waitFor('the merged file alone', async () => (await names()) === '["merged_letter.pdf"]');
  const [merge] = posts('/api/v1/general/merge-pdfs');
  assert.deepEqual(
    merge.parts.filter((part) => part.name === 'fileInput').map((part) => part.fileName),
    ['letter.pdf', 'annex.pdf'],
  );
  await clickWhenReady(app, "merge's Undo", '[data-testid="review-undo"]');
  await waitFor('both files back', async () => (await names()) === both);
  await clickWhenReady(app, 'the way back to all tools', 'button[aria-label="Back to all tools"]');

  // The viewer's file alone gives its images as new files; Undo brings it back (to the front).
  const sorted = async () => JSON.stringify(JSON.parse(await names()).sort());
  await openTool(app, 'extractImages');
  await clickWhenReady(app, 'the Extract button to be ready', '[data-testid="extractImages-submit"]');
  await waitFor('two pictures in place of one PDF', async () => {
    const shown = JSON.parse(await names());
    return shown.length === 3 && shown.filter((name) => name.endsWith('.png')).join() === 'seal.png,logo.png';
  });
  const [extracted] = posts('/api/v1/misc/extract-images');
  assert.deepEqual(
    extracted.parts.map((part) => part.name),
    ['format', 'fileInput'],
  );
  await clickWhenReady(app, "extraction's Undo", '[data-testid="review-undo"]');
  await waitFor('both PDFs back', async () => (await sorted()) === '["annex.pdf","letter.pdf"]');
  await clickWhenReady(app, 'the way back to all tools', 'button[aria-label="Back to all tools"]');

  // PDF to PNG: the reply named after the input with the target's extension, a new file.
  await openTool(app, 'convert');
  await clickWhenReady(app, 'the target list', '[data-testid="convert-to"]');
  await waitFor('PNG as the target', () =>
    app.inPage(`
      const choices = [...document.querySelectorAll('[role="listbox"]')].filter((list) => list.offsetParent !== null);
      const png = choices.flatMap((list) => [...list.querySelectorAll('[role="option"]')]).find((option) => option.textContent.trim() === 'PNG');
      if (!png) return false;
      png.click();
      return true;`),
  );
  await clickWhenReady(app, 'the Convert button to be ready', '[data-testid="convert-submit"]');
  const [converted] = await waitFor('the conversion request', () => {
    const sent = posts('/api/v1/convert/pdf/img');
    return sent.length > 0 ? sent : null;
  });
  const source = converted.parts.find((part) => part.name === 'fileInput').fileName;
  assert.deepEqual(
    converted.parts.map((part) => [part.name, part.value ?? part.fileName]),
    [
      ['fileInput', source],
      ['imageFormat', 'png'],
      ['colorType', 'color'],
      ['dpi', '300'],
      ['singleOrMultiple', 'multiple'],
    ],
  );
  const picture = source.replace(/\.pdf$/, '.zip');
  await waitFor(`${picture} in place of ${source}`, async () => {
    const shown = JSON.parse(await names());
    return shown.includes(picture) && !shown.includes(source);
  });
  await clickWhenReady(app, "conversion's Undo", '[data-testid="review-undo"]');
  await waitFor('both PDFs back again', async () => (await sorted()) === '["annex.pdf","letter.pdf"]');
});

// Sets a React-controlled field the way typing would.
const TYPE = `
  const [selector, index, value] = args;
  const element = document.querySelectorAll(selector)[index];
  if (!element || element.disabled) return false;
  Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set.call(element, value);
  element.dispatchEvent(new Event('input', { bubbles: true }));
  return true;`;

scenario('a two-step automation stores one version named after it, and is undone', {}, async (sandbox) => {
  const pdf = path.join(sandbox.workDir, 'letter.pdf');
  copyFileSync(path.join(FIXTURES, 'plain.pdf'), pdf);
  const { app, posts } = await launchWithStandin(sandbox);
  await handOver(sandbox, app, pdf);
  await openTool(app, 'automate');
  await clickWhenReady(app, 'Create New Automation', '[data-testid="automation-create-open"]');
  await waitFor('the name typed', () => app.inPage(TYPE, '[data-testid="automation-name"]', 0, 'Clean'));
  for (const [step, tool] of ['sanitize', 'compress'].entries()) {
    await waitFor(`the search of step ${step + 1}`, () =>
      app.inPage(TYPE, '[data-testid="automation-tool-search"]', step, tool),
    );
    await clickWhenReady(app, `the ${tool} choice`, `[data-tool-choice="${tool}"]`);
    await waitFor(`step ${step + 1}'s settings`, () =>
      app.inPage(
        `
        const [step] = args;
        const button = document.querySelectorAll('[data-testid="automation-step-configure"]')[step];
        if (!button || button.disabled) return false;
        button.click();
        return true;`,
        step,
      ),
    );
    await clickWhenReady(app, 'Save Configuration', '[data-testid="automation-configure-save"]');
    await waitFor(
      'the settings dialog to close',
      async () => !(await app.inPage(SHOWN, '[data-testid="automation-configure-save"]')),
    );
  }
  await clickWhenReady(app, 'Save Automation', '[data-testid="automation-save"]');
  await clickWhenReady(app, 'the saved chain', '[data-testid="automation-saved-open"]');
  await clickWhenReady(app, 'the Run Automation button', '[data-testid="automation-run-button"]');
  await waitFor('the chain result stored', async () => (await leaves(app)) === '["Clean_letter.pdf v2"]');

  // One request per step, in order; the last step's output alone carries the chain's name.
  const values = (post) =>
    Object.fromEntries(post.parts.map((part) => [part.name, part.value ?? part.fileName]));
  const [sanitised] = posts('/api/v1/security/sanitize-pdf');
  const [compressed] = posts('/api/v1/misc/compress-pdf');
  assert.deepEqual(values(sanitised), {
    removeJavaScript: 'true',
    removeEmbeddedFiles: 'true',
    removeXMPMetadata: 'false',
    removeMetadata: 'false',
    removeLinks: 'false',
    removeFonts: 'false',
    fileInput: 'letter.pdf',
  });
  assert.deepEqual(values(compressed), {
    optimizeLevel: '5',
    grayscale: 'false',
    lineArt: 'false',
    linearize: 'false',
    fileInput: 'letter.pdf',
  });

  await clickWhenReady(app, "the chain's Undo", '[data-testid="review-undo"]');
  await waitFor('the letter back as it was', async () => (await leaves(app)) === '["letter.pdf v1"]');
});
