// Copying and pasting annotations in the real shell with the keyboard of the display: a
// square drawn on page 1 is copied with Ctrl+C and pasted with Ctrl+V as a new square 20
// units right and down, again from page 2 (onto page 1, where it was copied), undone and
// redone with the pointer over the pages; behind the clear-all question Delete and Ctrl+Z
// leave the squares alone; Ctrl+S stores a version holding the square and its copies.
import assert from 'node:assert/strict';
import { writeFileSync } from 'node:fs';
import path from 'node:path';

import { By } from 'selenium-webdriver';

import { activateAnnotateTool, annotateToolWith, storedAnnotations } from '../lib/annotate.js';
import { runProgram } from '../lib/helper-program.js';
import { scenario } from '../lib/scenario.js';
import { pdfFromObjects } from '../lib/small-pdf.js';
import { waitFor } from '../lib/wait.js';
import { storedVersion } from '../lib/workbench.js';

function twoPagePdf() {
  const page = (n) => `BT /F1 20 Tf 72 700 Td (Page ${n} words) Tj ET`;
  return pdfFromObjects([
    '<< /Type /Catalog /Pages 2 0 R >>',
    '<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>',
    '<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 5 0 R >> >> /Contents 6 0 R >>',
    '<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 5 0 R >> >> /Contents 7 0 R >>',
    '<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>',
    `<< /Length ${page(1).length} >>\nstream\n${page(1)}\nendstream`,
    `<< /Length ${page(2).length} >>\nstream\n${page(2)}\nendstream`,
  ]);
}

/** The squares on each page, and which one is selected. */
const SQUARES = `
  const on = (index) => [...document.querySelectorAll('.vq-page[data-page-index="' + index + '"] [data-tool="square"]')];
  // The selected annotation wears the frame that moves and resizes it.
  const holder = document.querySelector('.vq-selection-frame')?.closest('[data-annotation-holder]');
  return { first: on(0).map((item) => item.dataset.annotationId), second: on(1).length,
    selected: holder?.dataset.annotationHolder ?? null };`;

scenario(
  'annotations copied and pasted with the real keyboard, undone, redone and saved',
  {},
  async (sandbox) => {
    const app = await annotateToolWith(sandbox, 'two.pdf', twoPagePdf());
    const press = async (keys) => {
      const pressed = await runProgram(process.env.VQ_E2E_XTEST_KEY, [`pid:${app.pid}`, keys], sandbox);
      assert.equal(pressed.code, 0, pressed.output);
    };
    const squaresBecome = (what, test) =>
      waitFor(what, async () => {
        const squares = await app.inPage(SQUARES);
        return test(squares) ? squares : null;
      });

    // A click with the square tool makes a square there and selects it.
    await activateAnnotateTool(app, 'Square');
    const overlay = await app.driver.findElement(By.css('.vq-page[data-page-index="0"] .vq-page-overlay'));
    await app.driver.actions().move({ origin: overlay, x: -100, y: 50 }).click().perform();
    const drawn = await squaresBecome(
      'the square drawn and selected',
      (s) => s.first.length === 1 && s.selected,
    );
    const original = drawn.first[0];

    // Keys from the display reach whatever has the page's focus: nothing is being typed into.
    await app.inPage('document.activeElement?.blur();');
    await press('Control_L+c');
    await press('Control_L+v');
    const pasted = await squaresBecome(
      'a pasted copy, selected',
      (s) => s.first.length === 2 && s.selected && s.selected !== original,
    );
    assert.ok(pasted.first.includes(original), 'the original stays');

    // From page 2 the copy still goes where the square was copied.
    await app.inPage(
      `document.querySelector('[data-testid="viewer-scroller"]').scrollTop = document.querySelector('.vq-page[data-page-index="1"]').offsetTop;`,
    );
    await press('Control_L+v');
    await squaresBecome('a second copy on page 1', (s) => s.first.length === 3 && s.second === 0);

    // Undo and redo answer to the pointer resting on the pages.
    const scroller = await app.driver.findElement(By.css('[data-testid="viewer-scroller"]'));
    await app.driver.actions().move({ origin: scroller }).perform();
    await press('Control_L+z');
    await squaresBecome('the second copy undone', (s) => s.first.length === 2);
    await press('Control_L+y');
    await squaresBecome('the second copy redone', (s) => s.first.length === 3);
    await press('Control_L+z');
    await squaresBecome('the second copy undone again', (s) => s.first.length === 2);

    // Behind the clear-all question the keys leave the document alone.
    await waitFor('the clear-all question', async () => {
      if (await app.inPage(`return Boolean(document.querySelector('[role="dialog"][aria-modal="true"]'));`))
        return true;
      await app.inPage(`
      const item = [...document.querySelectorAll('[role="menuitem"]')].find((entry) => entry.textContent.includes('Clear all annotations'));
      if (item) item.click();
      else document.querySelector('[data-testid="annotate-tools"] button[aria-label="More"]')?.click();`);
      return false;
    });
    await app.inPage(`document.querySelector('[role="dialog"] button')?.focus();`);
    await press('Delete');
    await press('Control_L+z');
    await app.inPage(
      `[...document.querySelectorAll('[role="dialog"] button')].find((button) => button.textContent === 'Cancel').click();`,
    );
    await waitFor(
      'the question closed',
      async () =>
        !(await app.inPage(`return Boolean(document.querySelector('[role="dialog"][aria-modal="true"]'));`)),
    );
    assert.equal((await app.inPage(SQUARES)).first.length, 2, 'both squares are still there');

    await app.driver.actions().move({ origin: scroller }).perform();
    await press('Control_L+s');
    const saved = path.join(sandbox.root, 'saved.pdf');
    writeFileSync(saved, await storedVersion(app, 2));
    const squares = storedAnnotations(saved)
      .annotations.filter(({ dict }) => dict?.['/Subtype'] === '/Square')
      .map(({ dict }) => dict['/Rect']);
    assert.equal(squares.length, 2, `two squares stored: ${JSON.stringify(squares)}`);
    const [a, b] = squares;
    assert.deepEqual(
      b.map((value, index) => Math.round(value - a[index])),
      [20, -20, 20, -20],
      `the copy lies 20 right and 20 down: ${JSON.stringify(squares)}`,
    );
  },
);
