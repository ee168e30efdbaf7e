// Everyday edits in the PDF text editor, in the real shell: with the find bar open, a
// word typed into a run is counted among the matches as it is typed; Ctrl+Z takes the
// typing back and Ctrl+Y brings it again, step for step; a colour typed into the panel, a
// size and a position typed and left by clicking another run (each stays with the run
// it was typed for), a text box added from the toolbar and typed into, and a run deleted
// with the Delete key (taken back and done again from the toolbar) all reach the saved
// copy, which is a sound PDF.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { writeFileSync } from 'node:fs';
import path from 'node:path';

import { By, Key } from 'selenium-webdriver';

import { pdfPageLines } from '../lib/pdfText.js';
import { scenario } from '../lib/scenario.js';
import { helveticaPagePdf } from '../lib/small-pdf.js';
import { EDITOR_STATE, editorWith, saveAndDownload } from '../lib/text-editor.js';
import { waitFor } from '../lib/wait.js';

const FIRST = 'Hello world';
const DOOMED = 'Remove this line';

function twoLinePdf() {
  return helveticaPagePdf(
    `BT /F1 16 Tf 72 700 Td (${FIRST}) Tj ET\nBT /F1 16 Tf 72 600 Td (${DOOMED}) Tj ET`,
  );
}

/** The run saying `text` as the store holds it (text, fill, id), or null. */
const RUN = `
  const run = window.__pdfTextEditorStore.getState().pages[0].runs.find((candidate) => candidate.text === args[0]);
  return run ? { id: run.id, text: run.text, fill: run.fill, fontSize: run.fontSize, x: run.bounds.x } : null;`;

const findCount = `return document.querySelector('[data-testid="text-editor-find-count"]')?.textContent ?? '';`;

/** Red where the saved page was drawn: pixels of a 36 dpi rendering that are clearly red. */
function redPixels(file) {
  const ppm = execFileSync('pdftoppm', ['-r', '36', '-f', '1', '-l', '1', file]);
  // Binary PPM: "P6\n<w> <h>\n255\n" then RGB triples.
  const header = ppm
    .subarray(0, 32)
    .toString('latin1')
    .match(/^P6\s+(\d+)\s+(\d+)\s+255\s/);
  assert.ok(header, 'pdftoppm gave a binary PPM');
  let red = 0;
  for (let at = header[0].length; at + 2 < ppm.length; at += 3)
    if (ppm[at] > 180 && ppm[at + 1] < 90 && ppm[at + 2] < 90) red += 1;
  return red;
}

scenario(
  'typing with find open, undo and redo, a colour, a new box and a deletion are saved',
  {},
  async (sandbox) => {
    const handed = path.join(sandbox.root, 'lines.pdf');
    writeFileSync(handed, twoLinePdf());
    const { app, downloads } = await editorWith(sandbox, handed, FIRST);
    await waitFor('the first page to be drawn', () =>
      app.inPage(`return !!document.querySelector('.vq-editor-page[data-rendered="true"]');`),
    );
    const box = (text) => app.driver.findElement(By.css(`.vq-text-run[aria-label="Text: ${text}"]`));

    // Find open on "world": one match, then a second typed into the other run.
    await app.driver.findElement(By.css('body')).sendKeys(Key.chord(Key.CONTROL, 'f'));
    const find = await waitFor('the find field', async () => {
      const [field] = await app.driver.findElements(By.css('input[aria-label="Find"]'));
      return field ?? null;
    });
    await find.sendKeys('world');
    await waitFor('one match', async () => (await app.inPage(findCount)) === '1 of 1');
    const doomed = await box(DOOMED);
    await doomed.click();
    await doomed.sendKeys(Key.END, ' world');
    await waitFor('the typed word to be counted among the matches', async () =>
      /^\d of 2$/.test(await app.inPage(findCount)),
    );
    await find.sendKeys(Key.ESCAPE);
    await waitFor('the find bar to close', async () => (await app.inPage(findCount)) === '');

    // Typing, undone and redone; the box shows what the run holds.
    const first = await box(FIRST);
    await first.click();
    await first.sendKeys(Key.END, ' again');
    await waitFor('the typing to reach the document', async () =>
      (await app.inPage(EDITOR_STATE)).texts.includes(`${FIRST} again`),
    );
    // Keys handled close together are one undo step; at load 90 their handling can fall
    // further apart than the history joins (its unit check covers the joining), so undo is
    // pressed until the word is gone, each press waited for and taking back only typing.
    const firstRun = async () =>
      (await app.inPage(EDITOR_STATE)).texts.find((text) => text.startsWith(FIRST)) ?? '';
    const stepUntil = async (press, target, what) => {
      let steps = 0;
      for (let shown = await firstRun(); shown !== target; steps += 1) {
        assert.ok(steps < ' again'.length, `${what} went past the typing: "${shown}"`);
        await press();
        const before = shown;
        shown = await waitFor(`${what} to change the run`, async () => {
          const now = await firstRun();
          return now && now !== before ? now : null;
        });
        assert.ok(`${FIRST} again`.startsWith(shown), `${what} left "${shown}"`);
      }
      return steps;
    };
    const undos = await stepUntil(() => first.sendKeys(Key.chord(Key.CONTROL, 'z')), FIRST, 'undo');
    await waitFor(
      'the box to show the undone text',
      async () => (await app.inPage('return args[0].textContent;', first)) === FIRST,
    );
    const redos = await stepUntil(
      () => app.driver.actions().keyDown(Key.CONTROL).sendKeys('y').keyUp(Key.CONTROL).perform(),
      `${FIRST} again`,
      'redo',
    );
    assert.equal(redos, undos, 'redo brings back what undo took, step for step');
    await waitFor(
      'the box to show the redone text',
      async () => (await app.inPage('return args[0].textContent;', first)) === `${FIRST} again`,
    );

    // The run, selected, turned red from the panel's colour field.
    await first.click();
    const colour = await waitFor('the colour field', async () => {
      const [field] = await app.driver.findElements(
        By.xpath("//label[normalize-space()='Color']/following::input[1]"),
      );
      return field ?? null;
    });
    await app.inPage('args[0].focus(); args[0].select();', colour);
    await colour.sendKeys('#ff0000', Key.ENTER);
    await app.inPage('args[0].blur();', colour);
    await waitFor('the run to be red', async () => {
      const run = await app.inPage(RUN, `${FIRST} again`);
      return run?.fill.r === 255 && run.fill.g === 0 && run.fill.b === 0;
    });

    // A size typed for the red run and left by clicking the other run is the red run's
    // (not much larger than its 16: the saved-text reader below sizes word gaps by the
    // unscaled size, so wider letter gaps would read as spaces).
    const size = await waitFor('the size field', async () => {
      const [field] = await app.driver.findElements(
        By.xpath("//label[normalize-space()='Font size']/following::input[1]"),
      );
      return field ?? null;
    });
    await app.inPage('args[0].focus(); args[0].select();', size);
    await size.sendKeys('20');
    await (await box(`${DOOMED} world`)).click();
    await waitFor(
      'the typed size on the run it was typed for',
      async () => (await app.inPage(RUN, `${FIRST} again`))?.fontSize === 20,
    );
    assert.equal((await app.inPage(RUN, `${DOOMED} world`)).fontSize, 16, 'the clicked run keeps its size');
    // So is an X typed for the clicked run and left by clicking the first one.
    const firstX = (await app.inPage(RUN, `${FIRST} again`)).x;
    const x = await waitFor('the X field', async () => {
      const [field] = await app.driver.findElements(
        By.css('[data-testid="text-editor-position"] input[data-field="x"]'),
      );
      return field ?? null;
    });
    // The chord goes alone: WebKitGTK's driver keeps Control down for the rest of one call.
    await x.sendKeys(Key.chord(Key.CONTROL, 'a'));
    await x.sendKeys('100');
    await first.click();
    await waitFor(
      'the clicked run moved to the X typed for it',
      async () => Math.abs((await app.inPage(RUN, `${DOOMED} world`)).x - 100) < 0.06,
    );
    assert.ok(Math.abs((await app.inPage(RUN, `${FIRST} again`)).x - firstX) < 0.06, 'the first run stays');

    // A text box added below the lines from the toolbar.
    await app.driver
      .findElement(By.xpath("//button[normalize-space()='Add a text box - then click the page']"))
      .click();
    const page = await app.driver.findElement(By.css('.vq-editor-page[data-page-index="0"]'));
    await app.driver.actions().move({ origin: page, x: -100, y: 120 }).click().perform();
    await waitFor('the new box on the page', async () => (await app.inPage(RUN, 'New text')) !== null);
    const added = await box('New text');
    await added.click();
    await added.sendKeys(Key.END, ' here');
    await waitFor('the new box to be typed into', async () =>
      (await app.inPage(EDITOR_STATE)).texts.includes('New text here'),
    );

    // The second run selected by its edge (not typed into) and deleted with the Delete key.
    const edited = await box(`${DOOMED} world`);
    const { width } = await edited.getRect();
    await app.driver
      .actions()
      .move({ origin: edited, x: -Math.floor(width / 2) + 2, y: 0 })
      .press()
      .release()
      .perform();
    const { id } = await app.inPage(RUN, `${DOOMED} world`);
    await waitFor('the run to be selected alone', () =>
      app.inPage(
        `const { runIds } = window.__pdfTextEditorStore.selection.get(); return runIds.length === 1 && runIds[0] === args[0];`,
        id,
      ),
    );
    // The box typed into before lets go of the keys, so Delete acts on the selection.
    await waitFor(
      'no run box to hold the caret',
      async () =>
        (await app.inPage('return document.activeElement?.classList.contains("vq-text-run") ?? false;')) ===
        false,
    );
    await app.driver.actions().sendKeys(Key.DELETE).perform();
    await waitFor('the run to be gone', async () => (await app.inPage(RUN, `${DOOMED} world`)) === null);
    // The toolbar's buttons take the deletion back and do it again.
    await app.driver.findElement(By.css('button[aria-label="Undo"]')).click();
    await waitFor(
      'Undo to bring the run back',
      async () => (await app.inPage(RUN, `${DOOMED} world`)) !== null,
    );
    await app.driver.findElement(By.css('button[aria-label="Redo"]')).click();
    await waitFor('Redo to delete it again', async () => (await app.inPage(RUN, `${DOOMED} world`)) === null);
    assert.equal((await app.inPage(EDITOR_STATE)).error, null);

    const { saved, bytes } = await saveAndDownload(app, downloads, first, 'lines_edited.pdf');
    const check = execFileSync('qpdf', ['--check', saved]).toString();
    assert.match(check, /No syntax or stream encoding errors found/);
    const [lines] = await pdfPageLines(bytes);
    assert.ok(lines.includes(`${FIRST} again`), JSON.stringify(lines));
    assert.ok(lines.includes('New text here'), JSON.stringify(lines));
    assert.ok(!lines.some((line) => line.includes(DOOMED)), JSON.stringify(lines));
    assert.ok(redPixels(saved) > 20, 'the red run is drawn red in the saved file');
  },
);
