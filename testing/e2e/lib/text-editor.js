// What the text editor journeys share: its fixture folder, the editor's state as its
// store publishes it, a PDF handed over by a second launch and opened from the tool
// picker, and downloads read back once complete.
import assert from 'node:assert/strict';
import { existsSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { By, Key } from 'selenium-webdriver';

import { runDirectly } from './app.js';
import { launchWithDownloads } from './downloads.js';
import { OPENED_FILES } from './open-files.js';
import { OPEN_TOOL } from './page-actions.js';
import { pdfPageLines } from './pdfText.js';
import { waitFor } from './wait.js';

export const TEXT_EDITOR_FIXTURES = path.join(
  path.dirname(fileURLToPath(import.meta.url)),
  '..',
  '..',
  'fixtures',
  'text-editor',
);

/** Dirty, loading and error flags, and every run's text in page order; null before the editor exists. */
export const EDITOR_STATE = `
  const state = window.__pdfTextEditorStore?.getState();
  return state ? { dirty: state.dirty, loading: state.loading, error: state.error,
    texts: state.pages.flatMap((page) => page.runs.map((run) => run.text)) } : null;`;

/** The file name the editor's file bar shows, with any unsaved mark. */
const FILE_BAR_NAME = `
  return document.querySelector('[data-testid="text-editor-file-name"]')?.textContent.trim() ?? null;`;

/**
 * The application with `file` handed over and opened in the editor, once the editor
 * shows `text`; with the download folder.
 */
export async function editorWith(sandbox, file, text) {
  const { app, downloads } = await launchWithDownloads(sandbox);
  const second = await runDirectly(sandbox, [file]);
  assert.equal(second.code, 0, second.output);
  await waitFor('the handed-over file in the workbench', async () =>
    (await app.inPage(OPENED_FILES)).some((opened) => opened.name === path.basename(file)),
  );
  await waitFor('the PDF Text Editor to open', () => app.inPage(OPEN_TOOL, 'pdfTextEditor'));
  // Opening reads the file from the workspace and starts the engine: generous under a loaded machine.
  await waitFor(
    'the handed-over PDF to open in the editor',
    async () => {
      const state = await app.inPage(EDITOR_STATE);
      return state && !state.loading && state.texts.some((shown) => shown.split('\n').includes(text));
    },
    { timeoutMs: 90000 },
  );
  return { app, downloads };
}

/** The whole downloaded file, once a reader can open all of it. */
export async function downloaded(file) {
  await waitFor('the download to land', () => existsSync(file));
  return waitFor('the download to be complete', async () => {
    const bytes = readFileSync(file);
    return bytes.includes('%%EOF') && (await pdfPageLines(bytes)) ? bytes : null;
  });
}

/**
 * Ctrl+S on `target`, then, once the saved version named `name` alone stands for the file
 * in the workbench, its download; the downloaded path and bytes.
 */
export async function saveAndDownload(app, downloads, target, name) {
  await target.sendKeys(Key.chord(Key.CONTROL, 's'));
  await waitFor('the save to finish', async () => (await app.inPage(EDITOR_STATE))?.dirty === false);
  await waitFor('the saved version to stand for the file in the workbench', async () => {
    const opened = await app.inPage(OPENED_FILES);
    return opened.length === 1 && opened[0].name === name;
  });
  // The file bar names the version the editor now holds, not the one it opened.
  await waitFor(`the file bar to name ${name}`, async () => (await app.inPage(FILE_BAR_NAME)) === name);
  await app.driver.findElement(By.css('button[aria-label="Download"]')).click();
  const saved = path.join(downloads, name);
  return { saved, bytes: await downloaded(saved) };
}
