// The application without a processing server beside it, as it ships on Linux: the
// tools that need the server say so in the picker, in-page tools still run, and the
// shell looks for the missing server once. With the stand-in beside it, the same
// tools are offered as before.
import assert from 'node:assert/strict';
import { rmSync, writeFileSync } from 'node:fs';
import path from 'node:path';

import { App, runDirectly } from '../lib/app.js';
import { OPENED_FILES } from '../lib/open-files.js';
import { CLICK, OPEN_TOOL, SCROLL_PICKER } from '../lib/page-actions.js';
import { scenario } from '../lib/scenario.js';
import { helveticaPagePdf } from '../lib/small-pdf.js';
import { waitFor } from '../lib/wait.js';
import { windowNamesOf } from '../lib/x11.js';

const textPdf = (line) => helveticaPagePdf(`BT /F1 18 Tf 72 700 Td (${line}) Tj ET`);

const NOT_INSTALLED = 'Needs the PDF processing server, which is not installed:';

// The picker row of a tool: its unavailable mark, and its tooltip once the pointer rests on it.
const PICKER_ROW = `
  const [id] = args;
  const row = document.querySelector('.vq-tool-row[data-tool-id="' + id + '"]');
  if (!row) {
    ${SCROLL_PICKER}
    return null;
  }
  const link = row.querySelector('a.vq-tool-button');
  // The pointer arrives once: each arrival starts the tooltip's delay again.
  if (!link.dataset.pointerRests) {
    link.dataset.pointerRests = 'yes';
    link.scrollIntoView({ block: 'center' });
    for (const type of ['pointerover', 'pointerenter', 'mouseover', 'mouseenter', 'pointermove', 'mousemove']) {
      const Kind = type.startsWith('pointer') ? PointerEvent : MouseEvent;
      link.dispatchEvent(new Kind(type, { bubbles: !type.endsWith('enter'), pointerType: 'mouse' }));
    }
  }
  const tooltip = [...document.querySelectorAll('[role="tooltip"]')].map((t) => t.textContent).join(' ');
  return { unavailable: row.dataset.unavailable ?? null, tooltip };`;

const COMPARE_STATUS = `return document.querySelector('[data-testid="compare-status"]')?.dataset.status ?? null;`;

scenario('without a server: server tools are marked, Compare still runs', {}, async (sandbox) => {
  rmSync(path.join(sandbox.resourceDir, 'runtime'), { recursive: true, force: true });
  rmSync(path.join(sandbox.resourceDir, 'libs'), { recursive: true, force: true });
  const original = path.join(sandbox.root, 'original.pdf');
  const edited = path.join(sandbox.root, 'edited.pdf');
  writeFileSync(original, textPdf('The budget is fixed at forty units.'));
  writeFileSync(edited, textPdf('The budget is fixed at fifty units.'));

  const app = await App.launch(sandbox);
  // The tools are listed beside the open files.
  const handOver = await runDirectly(sandbox, [original, edited]);
  assert.equal(handOver.code, 0, handOver.output);
  await waitFor('both files in the workbench', async () => (await app.inPage(OPENED_FILES)).length === 2);
  let seen = null;
  const row = await waitFor('Compress marked as needing the server', async () => {
    const found = await app.inPage(PICKER_ROW, 'compress');
    seen = found;
    return found?.unavailable && found.tooltip.includes(NOT_INSTALLED) ? found : null;
  }).catch((error) => {
    throw new Error(`${error.message}; the row last read ${JSON.stringify(seen)}`);
  });
  assert.equal(row.unavailable, 'serverNotInstalled');
  assert.equal((await app.inPage(PICKER_ROW, 'compare')).unavailable, null);

  await waitFor('the Compare tool to open', () => app.inPage(OPEN_TOOL, 'compare'));
  // The window is named after the open view.
  await waitFor('the window title to follow the view', async () => {
    const title = await app.inPage('return document.title;');
    return title.startsWith('Compare') && windowNamesOf(app.pid).includes(title);
  });
  await waitFor('the Compare button to be ready', () => app.inPage(CLICK, '[data-testid="compare-run"]'));
  await waitFor('the comparison to finish', async () => (await app.inPage(COMPARE_STATUS)) === 'complete');
  const changes = await waitFor('the changes listed', async () => {
    const found = await app.inPage(
      `return [...document.querySelectorAll('[data-testid="compare-deletions"] [data-testid="compare-change"] p:first-child')].map((p) => p.textContent);`,
    );
    return found.length > 0 ? found : null;
  });
  assert.deepEqual(changes, ['forty']);

  const misses = sandbox.shellLog().filter((line) => line.startsWith('❌ Bundled JRE not found at:'));
  assert.equal(misses.length, 1, 'the shell looked for the missing server once');
});

scenario('with the stand-in beside it, server tools are offered', {}, async (sandbox) => {
  const app = await App.launch(sandbox);
  await waitFor(
    'the server to be online',
    async () => (await app.inPage('return document.title;')) === 'Tarnwell PDF (stand-in)',
  );
  const file = path.join(sandbox.root, 'one.pdf');
  writeFileSync(file, textPdf('One page.'));
  const handOver = await runDirectly(sandbox, [file]);
  assert.equal(handOver.code, 0, handOver.output);
  await waitFor('the file in the workbench', async () => (await app.inPage(OPENED_FILES)).length === 1);
  const row = await waitFor('the Compress row', () => app.inPage(PICKER_ROW, 'compress'));
  assert.equal(row.unavailable, null);
});
