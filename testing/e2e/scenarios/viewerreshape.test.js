// The file's own annotations in the real shell: a square another program drew is
// selected in the annotate tool, dragged to a new place and given a new colour from the
// menu beside it; Ctrl+S stores a version whose bytes hold the square at its new place
// in its new colour.
import assert from 'node:assert/strict';
import { writeFileSync } from 'node:fs';
import path from 'node:path';

import { By, Key } from 'selenium-webdriver';

import { annotateToolWith, storedAnnotations, textPagePdf } from '../lib/annotate.js';
import { scenario } from '../lib/scenario.js';
import { waitFor } from '../lib/wait.js';
import { storedVersion } from '../lib/workbench.js';

const TEXT = 'BT /F1 20 Tf 72 700 Td (Shapes page) Tj ET';
const BLUE = '0 0 1 rg 0 0 100 50 re f';

/** One page of text and a square (named "sq-1") whose own appearance fills it blue. */
function squarePdf() {
  return textPagePdf(
    TEXT,
    [
      '<< /Type /Annot /Subtype /Square /Rect [100 500 200 550] /C [1 0 0] /NM (sq-1) /F 4 /AP << /N 7 0 R >> >>',
    ],
    [
      `<< /Type /XObject /Subtype /Form /BBox [0 0 100 50] /Length ${BLUE.length} >>\nstream\n${BLUE}\nendstream`,
    ],
  );
}

/** The square as qpdf reads it from the saved file: its bounds and stroke colour. */
function squareOf(file) {
  const square = storedAnnotations(file).annotations.find(({ dict }) => dict?.['/NM'] === 'u:sq-1')?.dict;
  return square && { rect: square['/Rect'], colour: square['/C'] };
}

const SQUARE = '[data-existing-annotation-id="sq-1"] rect.vq-annotation';
const FRAME = '.vq-selection-frame [data-grip="move"]';

scenario('a square of the file is moved and recoloured, and saved so', {}, async (sandbox) => {
  const app = await annotateToolWith(sandbox, 'shapes.pdf', squarePdf());
  await waitFor('the square selectable', () =>
    app.inPage(`return Boolean(document.querySelector('${SQUARE}'));`),
  );
  // Clicked until it takes: the page may still be settling (its bars join once it is drawn).
  await waitFor('the selection frame shown', async () => {
    if (await app.inPage(`return Boolean(document.querySelector('${FRAME}'));`)) return true;
    await app.driver
      .actions()
      .move({ origin: await app.driver.findElement(By.css(SQUARE)) })
      .click()
      .perform()
      .catch(() => undefined);
    return false;
  });

  // Dragged in steps, as a hand would, 150 px to the right.
  const frame = await app.driver.findElement(By.css(FRAME));
  let drag = app.driver.actions().move({ origin: frame }).press();
  for (const x of [10, 50, 100, 150]) drag = drag.move({ origin: frame, x, y: 0, duration: 50 });
  await drag.release().perform();
  await waitFor('the moved square drawn at its new place', () =>
    app.inPage(`return Boolean(document.querySelector('[data-edited-annotation-id="sq-1"]'));`),
  );

  await waitFor('the menu by the square offers its colours', () =>
    app.inPage(`return Boolean(document.querySelector('[data-testid="annotation-menu"]'));`),
  );
  await app.driver
    .findElement(By.css('[data-testid="annotation-menu"] button[aria-label="Stroke color"]'))
    .click();
  await waitFor('the green swatch shown', () =>
    app.inPage(`return Boolean(document.querySelector('[data-swatch="#00ff00"]'));`),
  );
  await app.driver.findElement(By.css('[data-swatch="#00ff00"]')).click();

  const pageBox = await app.driver.findElement(By.css('.vq-page[data-page-index="0"]'));
  await app.driver.actions().move({ origin: pageBox, x: 0, y: -200 }).perform();
  await app.driver.actions().keyDown(Key.CONTROL).sendKeys('s').keyUp(Key.CONTROL).perform();

  const saved = path.join(sandbox.root, 'saved.pdf');
  writeFileSync(saved, await storedVersion(app, 2));
  const square = squareOf(saved);
  assert.ok(square, 'the square is kept under its name');
  const [x1, y1, x2, y2] = square.rect;
  assert.ok(x1 > 150, `moved right: ${square.rect}`);
  assert.deepEqual(
    [Math.round(x2 - x1), Math.round(y1), Math.round(y2)],
    [100, 500, 550],
    `same size and height: ${square.rect}`,
  );
  assert.deepEqual(square.colour, [0, 1, 0], 'the new stroke colour');
});
