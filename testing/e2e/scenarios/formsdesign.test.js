// The form designer in the real shell: the Form Editor on a PDF without fields opens
// in Create, a text field drawn on the viewer's page with the mouse is listed and
// previewed, and saving sends it to the server in PDF points from the page's bottom
// left, storing the reply as version 2.
import assert from 'node:assert/strict';
import { writeFileSync } from 'node:fs';
import path from 'node:path';

import { CLICK_TEXT, OPEN_TOOL } from '../lib/page-actions.js';
import { scenario } from '../lib/scenario.js';
import { helveticaPagePdf } from '../lib/small-pdf.js';
import { waitFor } from '../lib/wait.js';
import { STORED_LEAVES } from '../lib/workbench.js';
import { handOver, launchWithStandin } from './toolSupport.js';

const EDITOR = '[data-testid="form-editor"]';
const LAYER = '[data-testid="form-designer-layer"][data-page-index="0"]';

const EDITOR_TEXT = `return document.querySelector('${EDITOR}')?.innerText ?? '';`;

/** The drawing layer of the first page in Create mode, with its size on screen. */
const LAYER_BOX = `
  const layer = document.querySelector('${LAYER}');
  if (!layer || layer.dataset.mode !== 'create') return null;
  const box = layer.getBoundingClientRect();
  return box.width > 100 ? { left: box.left, top: box.top, width: box.width } : null;`;

scenario('a text field drawn on a form-less PDF is saved through the server', {}, async (sandbox) => {
  const input = path.join(sandbox.root, 'blank.pdf');
  writeFileSync(input, helveticaPagePdf('BT /F1 24 Tf 72 700 Td (Name:) Tj ET'));

  const { app, posts } = await launchWithStandin(sandbox);
  await handOver(sandbox, app, input);
  await waitFor(
    'the handed-over PDF in the workbench',
    async () => JSON.stringify(await app.inPage(STORED_LEAVES)) === JSON.stringify(['blank.pdf v1']),
  );

  // The server finds no fields, so the editor switches itself to Create.
  await waitFor('the Form Editor to open', () => app.inPage(OPEN_TOOL, 'formFill'));
  await waitFor('the Create mode', async () =>
    (await app.inPage(EDITOR_TEXT)).includes('Pick a field type, then draw it on the page.'),
  );
  await waitFor('the Text type chosen', async () => {
    if ((await app.inPage(EDITOR_TEXT)).includes('Draw a Text field on the page. Press Esc to stop.'))
      return true;
    await app.inPage(CLICK_TEXT, `${EDITOR} button[aria-pressed="false"]`, 'Text');
    return false;
  });

  // Drawn with the mouse from (100, 100) to (250, 124) in page points from the top left.
  const shown = await waitFor('the page ready for drawing', () => app.inPage(LAYER_BOX), {
    timeoutMs: 60000,
  });
  const scale = shown.width / 612;
  const at = (x, y) => ({
    origin: 'viewport',
    x: Math.round(shown.left + x * scale),
    y: Math.round(shown.top + y * scale),
  });
  await app.driver
    .actions()
    .move(at(100, 100))
    .press()
    .move(at(175, 112))
    .move(at(250, 124))
    .release()
    .perform();
  await waitFor('the drawn field listed', async () => {
    const text = await app.inPage(
      `return document.querySelector('[data-testid="form-pending-list"]')?.innerText ?? '';`,
    );
    return text.includes('Text field') && text.includes('p1');
  });
  // The drawn field stays outlined where the gesture was.
  const outline = await app.inPage(`
    const layer = document.querySelector('${LAYER}').getBoundingClientRect();
    const boxes = [...document.querySelectorAll('${LAYER} [data-pending-field]')].map((field) => field.getBoundingClientRect());
    return boxes.map((box) => [box.left - layer.left, box.top - layer.top, box.width, box.height]);`);
  assert.equal(outline.length, 1);
  [100, 100, 150, 24].forEach((expected, index) =>
    assert.ok(Math.abs(outline[0][index] / scale - expected) <= 2, `outline ${outline[0]}`),
  );

  await waitFor('the design saved', () => app.inPage(CLICK_TEXT, `${EDITOR} button`, 'Save 1 change(s)'));
  const [post] = await waitFor('the edits at the server', async () => {
    const found = posts('/api/v1/form/edit-fields');
    return found.length > 0 ? found : null;
  });
  const edits = JSON.parse(post.parts.find((part) => part.name === 'edits').value);
  assert.deepEqual(edits.modify, []);
  assert.deepEqual(edits.delete, []);
  assert.equal(edits.add.length, 1);
  const [added] = edits.add;
  assert.equal(added.type, 'text');
  assert.equal(added.pageIndex, 0);
  assert.equal(added.id, undefined);
  assert.match(added.name, /^Text field \d+$/);
  // Within two points of the gesture, whatever the zoom: bottom-up, so y = 792 - 124.
  const near = (actual, expected, what) => assert.ok(Math.abs(actual - expected) <= 2, `${what} ${actual}`);
  near(added.x, 100, 'x');
  near(added.y, 668, 'y');
  near(added.width, 150, 'width');
  near(added.height, 24, 'height');
  await waitFor(
    'the designed form stored as version 2',
    async () => JSON.stringify(await app.inPage(STORED_LEAVES)) === JSON.stringify(['blank.pdf v2']),
  );
  await waitFor('the design cleared after saving', async () =>
    (await app.inPage(EDITOR_TEXT)).includes('No fields drawn yet.'),
  );
});
