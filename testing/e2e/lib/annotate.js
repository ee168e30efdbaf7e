// What the viewer and annotate journeys share: a PDF handed over by a second launch and
// shown in the viewer (or the annotate tool) once its first page is drawn, and the
// annotations qpdf reads from a stored version.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { writeFileSync } from 'node:fs';
import path from 'node:path';

import { By, Key } from 'selenium-webdriver';

import { App, runDirectly } from './app.js';
import { pdfFromObjects } from './small-pdf.js';
import { OPEN_TOOL } from './page-actions.js';
import { waitFor } from './wait.js';

/** The application with `bytes` handed over as `name`, in the viewer with page 1 drawn. */
export async function viewerWith(sandbox, name, bytes) {
  const file = path.join(sandbox.root, name);
  writeFileSync(file, bytes);
  const app = await App.launch(sandbox);
  const second = await runDirectly(sandbox, [file], { cwd: sandbox.workDir });
  assert.deepEqual([second.code, second.signal], [0, null], `second launch: ${second.output}`);
  await waitFor(
    'page 1 drawn',
    () =>
      app.inPage(`return Boolean(document.querySelector('.vq-page[data-page-index="0"] [data-rendered]'));`),
    { timeoutMs: 60000 },
  );
  return app;
}

/** The same, in the annotate tool. */
export async function annotateToolWith(sandbox, name, bytes) {
  const app = await viewerWith(sandbox, name, bytes);
  await waitFor('the annotate tool open', () => app.inPage(OPEN_TOOL, 'annotate'));
  return app;
}

/** The first pages' annotations as qpdf reads them from `file`, and a reader of references. */
export function storedAnnotations(file) {
  const json = JSON.parse(execFileSync('qpdf', ['--json=2', '--json-key=qpdf', file]).toString());
  const objects = json.qpdf[1];
  const resolve = (entry) => (typeof entry === 'string' ? objects[`obj:${entry}`]?.value : entry);
  const annotations = Object.values(objects)
    .filter((object) => object.value?.['/Type'] === '/Page')
    .flatMap((page) => resolve(page.value['/Annots']) ?? [])
    .map((entry) => ({ ref: typeof entry === 'string' ? entry : null, dict: resolve(entry) }));
  return { annotations, resolve };
}

/**
 * Presses the annotate tool button labelled `label` until it shows as pressed: the panel may
 * still be settling as the page's bars join, and an early press can be lost.
 */
export async function activateAnnotateTool(app, label) {
  const button = `button[aria-label="${label}"]`;
  await waitFor(`the ${label.toLowerCase()} tool active`, async () => {
    const pressed = await app.inPage(
      `return document.querySelector('${button}')?.getAttribute('aria-pressed') ?? null;`,
    );
    if (pressed === 'true') return true;
    if (pressed !== null)
      await app.driver
        .findElement(By.css(button))
        .click()
        .catch(() => undefined);
    return false;
  });
}

const LINK_FIELD = 'input[placeholder="https://..."]';

/**
 * Opens the "Add link" field of the menu `menu`, types `refused` and waits for the refusal
 * text, then replaces it with `address` and submits.
 */
export async function addLinkAfterRefusal(app, menu, refused, address) {
  // A toast sliding over the menu can take the first press; press again until it lands.
  // The button toggles the field, so a press the page is still drawing must not be doubled
  // (on a loaded machine the second press closed the field the first had opened).
  const fieldShown = () => app.inPage(`return Boolean(document.querySelector('${LINK_FIELD}'));`);
  let pressedAt = -Infinity;
  await waitFor('the address field shown', async () => {
    if (await fieldShown()) return true;
    if (Date.now() - pressedAt < 3000) return false;
    pressedAt = Date.now();
    await app.driver.findElement(By.css(`${menu} button[aria-label="Add link"]`)).click();
    return false;
  });
  const field = await app.driver.findElement(By.css(LINK_FIELD));
  await field.sendKeys(refused, Key.ENTER);
  await waitFor(`${refused} refused with a text`, () =>
    app.inPage(
      `return document.querySelector('${LINK_FIELD}').getAttribute('aria-invalid') === 'true' && document.body.textContent.includes('Only web (http, https)');`,
    ),
  );
  const typed = await field.getAttribute('value');
  await field.sendKeys(Key.BACK_SPACE.repeat(typed.length), address, Key.ENTER);
}

/**
 * A script selecting `words` in page 1's text as a user's drag would leave them, then
 * releasing on the page; it answers false until the words are laid out.
 */
export function selectWordsScript(words) {
  return `
  const words = ${JSON.stringify(words)};
  const span = [...document.querySelectorAll('.vq-page[data-page-index="0"] .textLayer span')]
    .find((element) => element.textContent.includes(words));
  if (!span) return false;
  const text = span.firstChild;
  const range = document.createRange();
  range.setStart(text, text.textContent.indexOf(words));
  range.setEnd(text, text.textContent.indexOf(words) + words.length);
  getSelection().removeAllRanges();
  getSelection().addRange(range);
  span.dispatchEvent(new PointerEvent('pointerup', { bubbles: true }));
  return true;`;
}

/**
 * One US Letter page showing `text` (a content stream in Helvetica as /F1) whose
 * annotations are the objects `annotations`, numbered from 6; `more` objects follow them.
 */
export function textPagePdf(text, annotations, more = []) {
  const refs = annotations.map((_, index) => `${index + 6} 0 R`).join(' ');
  return pdfFromObjects([
    '<< /Type /Catalog /Pages 2 0 R >>',
    '<< /Type /Pages /Kids [3 0 R] /Count 1 >>',
    `<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 4 0 R >> >> /Contents 5 0 R /Annots [${refs}] >>`,
    '<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>',
    `<< /Length ${text.length} >>\nstream\n${text}\nendstream`,
    ...annotations,
    ...more,
  ]);
}
