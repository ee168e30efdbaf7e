// Steps the text editor's journeys share: the application with a file handed over and
// opened in the editor, the editor's state as the page holds it, and a finished download.
import assert from 'node:assert/strict';
import { existsSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';

import { App, runDirectly } from './app.js';
import { OPENED_FILES } from './open-files.js';
import { OPEN_TOOL } from './page-actions.js';
import { pdfPageLines } from './pdfText.js';
import { waitFor } from './wait.js';

export const EDITOR_STATE = `
  const state = window.__pdfTextEditorStore?.getState();
  return state ? { dirty: state.dirty, loading: state.loading, error: state.error,
    texts: state.pages.flatMap((page) => page.runs.map((run) => run.text)) } : null;`;

/**
 * The application with `file` handed over by a second launch and opened in the
 * editor from the tool picker, once the editor shows `text`; with the download folder.
 */
export async function editorWith(sandbox, file, text) {
  const downloads = path.join(sandbox.home, 'Downloads');
  mkdirSync(downloads, { recursive: true });
  writeFileSync(path.join(sandbox.configHome, 'user-dirs.dirs'), 'XDG_DOWNLOAD_DIR="$HOME/Downloads"\n');
  const app = await App.launch(sandbox);
  await waitFor(
    'the server to be online',
    async () => (await app.inPage('return document.title;')) === 'Tarnwell PDF (stand-in)',
  );
  const second = await runDirectly(sandbox, [file]);
  assert.equal(second.code, 0, second.output);
  await waitFor('the handed-over file in the workbench', async () =>
    (await app.inPage(OPENED_FILES)).some((opened) => opened.name === path.basename(file)),
  );
  await waitFor('the PDF Text Editor to open', () => app.inPage(OPEN_TOOL, 'pdfTextEditor'));
  await waitFor('the handed-over PDF to open in the editor', async () => {
    const state = await app.inPage(EDITOR_STATE);
    return state && !state.loading && state.texts.some((shown) => shown.split('\n').includes(text));
  });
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
