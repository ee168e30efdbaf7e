// Annotating in the real shell: a polygon is drawn corner by corner and finished with a
// double-click, and its menu switches its border off; a sticky note of the file gets a link from its menu, where a script
// address is refused with a text and a web address is taken; Ctrl+S stores a version
// whose bytes hold the polygon's corners and the link, grouped with the note.
import assert from 'node:assert/strict';
import { writeFileSync } from 'node:fs';
import path from 'node:path';

import { By, Key } from 'selenium-webdriver';

import {
  activateAnnotateTool,
  addLinkAfterRefusal,
  annotateToolWith,
  storedAnnotations,
  textPagePdf,
} from '../lib/annotate.js';
import { scenario } from '../lib/scenario.js';
import { waitFor } from '../lib/wait.js';
import { storedVersion } from '../lib/workbench.js';

const TEXT = 'BT /F1 20 Tf 72 700 Td (Annotated page) Tj ET';

/** One page of text with a sticky note named "note-1". */
function notePdf() {
  return textPagePdf(TEXT, [
    '<< /Type /Annot /Subtype /Text /Rect [400 600 424 624] /Contents (Read me) /NM (note-1) /F 4 >>',
  ]);
}

const NOTE = '[data-existing-annotation-id="note-1"] rect.vq-annotation';
const MENU = '[data-testid="annotation-menu"]';

scenario('a polygon and a link to a note are drawn, checked and saved', {}, async (sandbox) => {
  const app = await annotateToolWith(sandbox, 'note.pdf', notePdf());
  await activateAnnotateTool(app, 'Polygon');

  // Three corners in the page's lower half, the last one double-clicked.
  const overlay = await app.driver.findElement(By.css('.vq-page[data-page-index="0"] .vq-page-overlay'));
  await app.driver
    .actions()
    .move({ origin: overlay, x: -120, y: 100 })
    .click()
    .move({ origin: overlay, x: 40, y: 100 })
    .click()
    .move({ origin: overlay, x: -40, y: 200 })
    .doubleClick()
    .perform();
  // The driver sends a double-click as two clicks a round trip apart; on a loaded machine they
  // may come further apart than the desktop's double-click time and stay two clicks on the
  // last corner, which merge into it. The open shape is then double-clicked again there, once
  // it has stayed open for a while (an early second try would start a new shape).
  let lastTry = Date.now();
  await waitFor('the polygon drawn and selected', async () => {
    const shape = await app.inPage(`return {
      drawn: Boolean(document.querySelector('[data-tool="polygon"] polygon')) && Boolean(document.querySelector('${MENU}')),
      open: Boolean(document.querySelector('.vq-vertex-draft')) };`);
    if (shape.drawn) return true;
    if (shape.open && Date.now() - lastTry > 3000) {
      await app.driver.actions().move({ origin: overlay, x: -40, y: 200 }).doubleClick().perform();
      lastTry = Date.now();
    }
    return false;
  });

  // The polygon's own properties switch its border off.
  const borderButton = (label) =>
    `[...document.querySelectorAll('.mantine-Popover-dropdown button')].find((button) => button.textContent === '${label}')`;
  // Properties opens and closes the panel: on a loaded machine a second press can land while
  // the first is still opening, and the switch is then found in a panel that is closing. So
  // the panel is opened only when none is open, and the switch pressed again only while it
  // still shows the border on a while after the last press.
  let lastPress = 0;
  await waitFor('the polygon\u2019s border off', async () => {
    const state = await app.inPage(`return {
      off: Boolean(${borderButton('Border: Off')}),
      on: Boolean(${borderButton('Border: On')}),
      open: Boolean(document.querySelector('.mantine-Popover-dropdown')) };`);
    if (state.off) return true;
    if (state.on && Date.now() - lastPress > 2000) {
      await app.inPage(`${borderButton('Border: On')}.click();`);
      lastPress = Date.now();
    } else if (!state.on && !state.open) {
      await app.inPage(`document.querySelector('${MENU} button[aria-label="Properties"]')?.click();`);
    }
    return false;
  });

  await app.driver
    .actions()
    .move({ origin: await app.driver.findElement(By.css(NOTE)) })
    .click()
    .perform();
  await waitFor('the note\u2019s menu offers a link', () =>
    app.inPage(`return Boolean(document.querySelector('${MENU} button[aria-label="Add link"]'));`),
  );
  await addLinkAfterRefusal(app, MENU, 'javascript:alert(1)', 'https://example.org/help');
  await waitFor('the note now offers its link', () =>
    app.inPage(`return Boolean(document.querySelector('${MENU} button[aria-label="Go to link"]'));`),
  );

  const pageBox = await app.driver.findElement(By.css('.vq-page[data-page-index="0"]'));
  await app.driver.actions().move({ origin: pageBox, x: 0, y: -300 }).perform();
  await app.driver.actions().keyDown(Key.CONTROL).sendKeys('s').keyUp(Key.CONTROL).perform();

  const saved = path.join(sandbox.root, 'saved.pdf');
  writeFileSync(saved, await storedVersion(app, 2));
  const { annotations, resolve } = storedAnnotations(saved);
  const polygon = annotations.find(({ dict }) => dict?.['/Subtype'] === '/Polygon')?.dict;
  assert.ok(polygon, 'a polygon is stored');
  assert.equal(polygon['/Vertices'].length, 6, `three corners: ${polygon['/Vertices']}`);
  const borderWidth = resolve(polygon['/BS'])?.['/W'] ?? polygon['/Border']?.[2];
  assert.equal(borderWidth, 0, 'the polygon has no border');
  const note = annotations.find(({ dict }) => dict?.['/NM'] === 'u:note-1');
  const link = annotations.find(({ dict }) => dict?.['/Subtype'] === '/Link')?.dict;
  assert.ok(note && link, 'the note and its link are stored');
  const action = resolve(link['/A']);
  assert.deepEqual(
    [action?.['/S'], action?.['/URI'], link['/RT'], link['/IRT']],
    ['/URI', 'u:https://example.org/help', '/Group', note.ref],
    'the link leads to the address, grouped with the note',
  );
  // Over the note's icon as the engine reads it (its own icon size inside the note's rectangle).
  const [x1, y1, x2, y2] = link['/Rect'];
  const [n1, m1, n2, m2] = note.dict['/Rect'];
  assert.ok(
    x1 === n1 && y1 === m1 && x2 > x1 && x2 <= n2 && y2 > y1 && y2 <= m2,
    `${link['/Rect']} on the note`,
  );
});
