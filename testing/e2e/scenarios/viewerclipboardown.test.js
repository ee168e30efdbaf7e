// Copying the file's own annotations in the real shell: an ink drawing and a highlight
// another program made are each selected, copied with Ctrl+C and pasted with Ctrl+V as
// new annotations 20 units right and down; Ctrl+Z takes the last paste back; Ctrl+S
// stores a version holding the originals as they were and one copy of each, its strokes
// or highlighted piece moved with it.
import assert from 'node:assert/strict';
import { writeFileSync } from 'node:fs';
import path from 'node:path';

import { By } from 'selenium-webdriver';

import { annotateToolWith, storedAnnotations, textPagePdf } from '../lib/annotate.js';
import { runProgram } from '../lib/helper-program.js';
import { scenario } from '../lib/scenario.js';
import { waitFor } from '../lib/wait.js';
import { storedVersion } from '../lib/workbench.js';

const TEXT = 'BT /F1 20 Tf 72 700 Td (Marked words) Tj ET';

/** One page of text with a red ink stroke ("ink-1") and a highlight ("hl-1") of another program. */
function drawnPdf() {
  return textPagePdf(TEXT, [
    '<< /Type /Annot /Subtype /Ink /Rect [100 400 200 500] /InkList [[110 410 150 470 190 490]] /C [1 0 0] /BS << /W 3 >> /NM (ink-1) /F 4 >>',
    '<< /Type /Annot /Subtype /Highlight /Rect [300 300 400 320] /QuadPoints [300 320 400 320 300 300 400 300] /C [1 1 0] /NM (hl-1) /F 4 >>',
  ]);
}

/** The new annotations on page 1 by tool, and which one is selected. */
const PASTED = `
  const made = [...document.querySelectorAll('.vq-page[data-page-index="0"] [data-annotation-holder]')];
  const holder = document.querySelector('.vq-selection-frame')?.closest('[data-annotation-holder], [data-existing-annotation-id]');
  return { tools: made.map((item) => item.querySelector('[data-tool]')?.dataset.tool ?? '?'),
    selected: holder?.dataset.annotationHolder ?? holder?.dataset.existingAnnotationId ?? null };`;

scenario("the file's own annotations are copied, pasted, undone and saved", {}, async (sandbox) => {
  const app = await annotateToolWith(sandbox, 'drawn.pdf', drawnPdf());
  const press = async (keys) => {
    const pressed = await runProgram(process.env.VQ_E2E_XTEST_KEY, [`pid:${app.pid}`, keys], sandbox);
    assert.equal(pressed.code, 0, pressed.output);
  };
  const pastedBecome = (what, test) =>
    waitFor(what, async () => {
      const pasted = await app.inPage(PASTED);
      return test(pasted) ? pasted : null;
    });
  const select = async (id) => {
    const own = `[data-existing-annotation-id="${id}"] rect.vq-annotation`;
    // Clicked until it takes: the page may still be settling (its bars join once it is drawn).
    await waitFor(`${id} selected`, async () => {
      if ((await app.inPage(PASTED)).selected === id) return true;
      const target = await app.driver.findElements(By.css(own));
      if (target.length > 0)
        await app.driver
          .actions()
          .move({ origin: target[0] })
          .click()
          .perform()
          .catch(() => undefined);
      return false;
    });
    // Keys from the display reach whatever has the page's focus: nothing is being typed into.
    await app.inPage('document.activeElement?.blur();');
  };

  await select('ink-1');
  await press('Control_L+c');
  await press('Control_L+v');
  const ink = await pastedBecome(
    'a copy of the ink, selected',
    (p) => p.tools.join() === 'ink' && p.selected !== null && p.selected !== 'ink-1',
  );

  await select('hl-1');
  await press('Control_L+c');
  await press('Control_L+v');
  await pastedBecome('a copy of the highlight, selected', (p) => p.tools.join() === 'ink,highlight');
  await press('Control_L+v');
  await pastedBecome('a second copy of the highlight', (p) => p.tools.join() === 'ink,highlight,highlight');

  const scroller = await app.driver.findElement(By.css('[data-testid="viewer-scroller"]'));
  await app.driver.actions().move({ origin: scroller }).perform();
  await press('Control_L+z');
  await pastedBecome('the second highlight copy undone', (p) => p.tools.join() === 'ink,highlight');

  await app.driver.actions().move({ origin: scroller }).perform();
  await press('Control_L+s');
  const saved = path.join(sandbox.root, 'saved.pdf');
  writeFileSync(saved, await storedVersion(app, 2));
  const { annotations } = storedAnnotations(saved);
  const inks = annotations.filter(({ dict }) => dict?.['/Subtype'] === '/Ink').map(({ dict }) => dict);
  assert.equal(inks.length, 2, `the ink and its copy: ${JSON.stringify(inks)}`);
  const original = inks.find((dict) => dict['/NM'] === 'u:ink-1');
  const copy = inks.find((dict) => dict['/NM'] === `u:${ink.selected}`);
  assert.ok(original && copy, `both stored under their names: ${JSON.stringify(inks.map((d) => d['/NM']))}`);
  assert.deepEqual(original['/InkList'], [[110, 410, 150, 470, 190, 490]], 'the original is untouched');
  assert.deepEqual(
    copy['/InkList'][0].map((value) => Math.round(value)),
    [130, 390, 170, 450, 210, 470],
    'the copied stroke lies 20 right and 20 down',
  );
  const highlights = annotations
    .filter(({ dict }) => dict?.['/Subtype'] === '/Highlight')
    .map(({ dict }) => dict['/QuadPoints'].map((value) => Math.round(value)));
  assert.deepEqual(
    highlights,
    [
      [300, 320, 400, 320, 300, 300, 400, 300],
      [320, 300, 420, 300, 320, 280, 420, 280],
    ],
    'the highlight and one copy of it, its piece 20 right and 20 down (the undone one is not stored)',
  );
});
