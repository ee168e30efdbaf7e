// The file library in the real shell: a PDF handed over by a second launch is
// listed in the sidebar, taken off the workbench (the store keeps it), opened
// again from the library's picker as the same stored file, and can be asked to
// open in a new window.
import assert from 'node:assert/strict';

import { OPENED_FILES } from '../lib/open-files.js';
import { CLICK_TEXT as CLICK } from '../lib/page-actions.js';
import { scenario } from '../lib/scenario.js';
import { waitFor } from '../lib/wait.js';
import { launchWithHandedOver } from './librarySupport.js';

const SIDEBAR_ROWS = `
  return Array.from(document.querySelectorAll('.vq-library-sidebar .vq-library-row'),
    (row) => ({ id: row.dataset.fileId, open: row.dataset.open === 'true',
      name: row.querySelector('.vq-library-row-name')?.textContent }));`;

scenario('a handed-over PDF is closed and reopened from the library picker', {}, async (sandbox) => {
  const app = await launchWithHandedOver(sandbox, 'Quarterly report.pdf');

  const [row] = await waitFor('the file in the sidebar, open', async () => {
    const rows = await app.inPage(SIDEBAR_ROWS);
    return rows.length === 1 && rows[0].open ? rows : null;
  });
  assert.equal(row.name, 'Quarterly report.pdf');
  // The tab's record follows the workbench a moment later.
  const [opened] = await waitFor('the file in the open-file record', async () => {
    const files = await app.inPage(OPENED_FILES);
    return files.length === 1 ? files : null;
  });
  assert.equal(opened.id, row.id);

  // A click on an open row takes the file off the workbench (the sidebar goes with
  // the last open file); the store keeps it.
  assert.ok(await app.inPage(CLICK, '.vq-library-row button[aria-pressed="true"]', ''));
  await waitFor('the empty workbench', () =>
    app.inPage(`return document.body.textContent.includes('Open a PDF to get started');`),
  );

  // The empty workbench's button opens the library's picker; the stored file is listed there.
  assert.ok(await app.inPage(CLICK, 'main button', 'Open from computer'));
  await waitFor('the picker with the stored file', () =>
    app.inPage(`return !!document.querySelector('[role="dialog"] [data-file-id="${row.id}"]');`),
  );
  assert.ok(await app.inPage(CLICK, `[role="dialog"] [data-file-id="${row.id}"]`, ''));
  assert.ok(await app.inPage(CLICK, '[role="dialog"] button', 'Add 1 file'));

  const reopened = await waitFor('the same stored file back in the workbench', async () => {
    const files = (await app.inPage(OPENED_FILES)).map(({ name, id }) => ({ name, id }));
    return files.length === 1 ? files : null;
  });
  assert.deepEqual(reopened, [{ name: 'Quarterly report.pdf', id: row.id }]);
  await waitFor('the sidebar row open again', async () => {
    const rows = await app.inPage(SIDEBAR_ROWS);
    return rows.length === 1 && rows[0].open;
  });

  // "Open in new window" asks the shell for a window that opens this stored file.
  assert.ok(await app.inPage(CLICK, '.vq-library-row button[aria-label^="Actions for"]', ''));
  await waitFor('the row menu', () => app.inPage(CLICK, '[role="menuitem"]', 'Open in new window'));
  // The shell names further windows "main-2" on; asking its title answers once it exists.
  const title = await waitFor('the second window', () =>
    app.invoke('plugin:window|title', { label: 'main-2' }).catch(() => null),
  );
  assert.equal(typeof title, 'string');
});
