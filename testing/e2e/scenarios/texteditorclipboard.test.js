// The PDF text editor's clipboard in the real shell, with the keyboard of the display:
// all text selected and copied with Ctrl+C, pasted with Ctrl+V as a new run, pasted
// again with Ctrl+Shift+V, and the last paste cut with Ctrl+X and pasted back; the
// saved copy holds the pasted line below the original.
import assert from 'node:assert/strict';
import { writeFileSync } from 'node:fs';
import path from 'node:path';

import { By } from 'selenium-webdriver';

import { runProgram } from '../lib/helper-program.js';
import { pdfPageLines } from '../lib/pdfText.js';
import { scenario } from '../lib/scenario.js';
import { helveticaPagePdf } from '../lib/small-pdf.js';
import { EDITOR_STATE, editorWith, saveAndDownload } from '../lib/text-editor.js';
import { waitFor } from '../lib/wait.js';

const LINE = 'Clipboard words here';

function linePdf() {
  const content = `BT /F1 14 Tf 72 700 Td (${LINE}) Tj ET`;
  return helveticaPagePdf(content);
}

/** How many runs say the line, and how many runs are selected. */
const CLIPBOARD_STATE = `
  const store = window.__pdfTextEditorStore;
  const state = store?.getState();
  if (!state) return null;
  return { copies: state.pages[0].runs.filter((run) => run.text === ${JSON.stringify(LINE)}).length,
    selected: store.selection.get().runIds.length, error: state.error };`;

scenario('copy, paste, Shift+paste and cut of text runs with the real keyboard', {}, async (sandbox) => {
  const handed = path.join(sandbox.root, 'line.pdf');
  writeFileSync(handed, linePdf());
  const { app, downloads } = await editorWith(sandbox, handed, LINE);
  await waitFor('the first page to be drawn', () =>
    app.inPage(`return !!document.querySelector('.vq-editor-page[data-rendered="true"]');`),
  );
  // Keys from the display reach whatever has the page's focus: nothing is being typed into.
  await app.inPage('document.activeElement?.blur();');
  const press = async (keys) => {
    const pressed = await runProgram(process.env.VQ_E2E_XTEST_KEY, [`pid:${app.pid}`, keys], sandbox);
    assert.equal(pressed.code, 0, pressed.output);
  };
  const copiesBecome = (copies, what) =>
    waitFor(what, async () => {
      const state = await app.inPage(CLIPBOARD_STATE);
      return state?.copies === copies && state.selected === 1 ? state : null;
    });

  await press('Control_L+a');
  await copiesBecome(1, 'the line to be selected');
  await press('Control_L+c');
  await press('Control_L+v');
  await copiesBecome(2, 'the copied line pasted as a new, selected run');
  await press('Control_L+Shift_L+v');
  await copiesBecome(3, 'the line pasted again with Shift');

  // The pasted run is selected: cut takes it away, and the clipboard still holds it.
  await press('Control_L+x');
  await waitFor('the pasted run to be cut', async () => (await app.inPage(CLIPBOARD_STATE))?.copies === 2);
  await press('Control_L+v');
  await copiesBecome(3, 'the cut run pasted back');
  assert.equal((await app.inPage(EDITOR_STATE)).error, null);

  const body = await app.driver.findElement(By.css('body'));
  const { bytes } = await saveAndDownload(app, downloads, body, 'line_edited.pdf');
  // Every paste lands on the same spot, which the reader takes as one line over the original's.
  const lines = (await pdfPageLines(bytes))[0];
  assert.equal(
    lines.filter((line) => line.includes(LINE)).length,
    2,
    `the saved page says: ${lines.join(' | ')}`,
  );
});
