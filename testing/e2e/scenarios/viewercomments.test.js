// Comments in the real shell: a handed-over PDF that already holds a comment lists it
// in the comments sidebar; a reply and an edit made there, saved with Ctrl+S, are in
// the stored bytes of the new version, threaded to the file's own comment.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { writeFileSync } from 'node:fs';
import path from 'node:path';

import { By, Key } from 'selenium-webdriver';

import { App, runDirectly } from '../lib/app.js';
import { storedVersion } from '../lib/workbench.js';
import { scenario } from '../lib/scenario.js';
import { textPagePdf } from '../lib/annotate.js';
import { waitFor } from '../lib/wait.js';

const TEXT = 'BT /F1 20 Tf 72 700 Td (Quarterly totals) Tj ET';

/** One page of text with a sticky note by "Alice" (object 6, named "c-1"). */
function commentedPdf() {
  return textPagePdf(TEXT, [
    '<< /Type /Annot /Subtype /Text /Rect [300 690 324 714] /Contents (Please check the total) /T (Alice) /NM (c-1) /M (D:20240305123000Z) /F 4 >>',
  ]);
}

/** Clicks the first shown button with this label; false while there is none. */
const CLICK_SHOWN = `
  const [label] = args;
  const button = [...document.querySelectorAll('button[aria-label="' + label + '"]')]
    .find((element) => element.offsetParent !== null && !element.disabled);
  if (!button) return false;
  button.click();
  return true;`;

const CARD = '[data-comment-id="c-1"]';

/** The comment's own text field, opened from its menu. */
async function openCommentEditor(app) {
  await app.driver.findElement(By.css(`${CARD} button[aria-label="More actions"]`)).click();
  await app.driver.wait(
    async () =>
      (await app.driver.findElements(By.xpath('//*[@role="menuitem"][.//text()="Edit"]'))).length > 0,
    10000,
  );
  await app.driver.findElement(By.xpath('//*[@role="menuitem"][.//text()="Edit"]')).click();
  return app.driver.findElement(By.css(`${CARD} textarea[aria-label="Add comment..."]`));
}

/**
 * The annotations of the saved file's pages as qpdf reads them: subtype, contents, author
 * and reply target. PDFium writes new annotations inline in /Annots, so both forms count.
 */
function annotationsOf(file) {
  const json = JSON.parse(execFileSync('qpdf', ['--json=2', '--json-key=qpdf', file]).toString());
  const objects = json.qpdf[1];
  const text = (value) => (typeof value === 'string' ? value.replace(/^[ub]:/, '') : value);
  return Object.values(objects)
    .filter((object) => object.value?.['/Type'] === '/Page')
    .flatMap((page) => page.value['/Annots'] ?? [])
    .map((entry) => {
      const dict = typeof entry === 'string' ? objects[`obj:${entry}`].value : entry;
      return {
        ref: typeof entry === 'string' ? entry : null,
        subtype: dict['/Subtype'],
        contents: text(dict['/Contents']),
        author: text(dict['/T']),
        name: text(dict['/NM']),
        inReplyTo: dict['/IRT'] ?? null,
      };
    });
}

scenario('an existing comment is listed, answered, edited and saved into the file', {}, async (sandbox) => {
  const file = path.join(sandbox.root, 'commented.pdf');
  writeFileSync(file, commentedPdf());
  const app = await App.launch(sandbox);
  const second = await runDirectly(sandbox, [file], { cwd: sandbox.workDir });
  assert.deepEqual([second.code, second.signal], [0, null], `second launch: ${second.output}`);
  await app.driver.wait(
    async () =>
      app.inPage(`return Boolean(document.querySelector('.vq-page[data-page-index="0"] [data-rendered]'));`),
    60000,
  );

  await waitFor('the comments sidebar opened', () => app.inPage(CLICK_SHOWN, 'Comments'));
  await waitFor('the file comment listed with its author', async () => {
    const card = await app.inPage(
      `const card = document.querySelector('${CARD}'); return card && card.textContent;`,
    );
    return Boolean(card && card.includes('Please check the total') && card.includes('Alice'));
  });

  const reply = await app.driver.findElement(By.css(`${CARD} textarea[aria-label="Add reply..."]`));
  await reply.sendKeys('Checked, fine');
  await app.driver
    .findElement(By.xpath(`//*[@data-comment-id="c-1"]//button[.//text()="Save reply"]`))
    .click();
  await waitFor('the reply shown under the comment', async () =>
    (
      await app.inPage(`return document.querySelector('${CARD} .vq-comment-reply')?.textContent ?? '';`)
    ).includes('Checked, fine'),
  );

  const editor = await openCommentEditor(app);
  await editor.sendKeys(Key.END, ' again', Key.ENTER);
  await waitFor(
    'the edited text shown',
    async () =>
      (await app.inPage(
        `return document.querySelector('${CARD} [data-comment-text]')?.textContent ?? '';`,
      )) === 'Please check the total again',
  );

  assert.ok(
    (
      await app.inPage(`return document.querySelector('${CARD} .vq-comment-reply')?.textContent ?? '';`)
    ).includes('Checked, fine'),
    'the reply stays after the edit',
  );

  // Text typed and left without Enter survives the sidebar being closed.
  await (await openCommentEditor(app)).sendKeys(Key.END, ' today');
  await waitFor('the comments sidebar closed', () => app.inPage(CLICK_SHOWN, 'Close comments sidebar'));
  await waitFor('the comments sidebar gone', () =>
    app.inPage(`return document.querySelector('${CARD}') === null;`),
  );
  await waitFor('the comments sidebar reopened', () => app.inPage(CLICK_SHOWN, 'Comments'));
  await waitFor(
    'the left text kept',
    async () =>
      (await app.inPage(
        `return document.querySelector('${CARD} [data-comment-text]')?.textContent ?? '';`,
      )) === 'Please check the total again today',
  );

  // Ctrl+S saves while the pointer is over the pages.
  const pageBox = await app.driver.findElement(By.css('.vq-page[data-page-index="0"]'));
  await app.driver.actions().move({ origin: pageBox }).perform();
  await app.driver.actions().keyDown(Key.CONTROL).sendKeys('s').keyUp(Key.CONTROL).perform();

  const saved = path.join(sandbox.root, 'saved.pdf');
  writeFileSync(saved, await storedVersion(app, 2));
  const annotations = annotationsOf(saved);
  const original = annotations.find((item) => item.name === 'c-1');
  assert.ok(original, `the file's own comment is kept: ${JSON.stringify(annotations)}`);
  assert.deepEqual([original.contents, original.author], ['Please check the total again today', 'Alice']);
  const replies = annotations.filter((item) => item.inReplyTo === original.ref);
  assert.deepEqual(
    replies.map((item) => [item.subtype, item.contents, item.author]),
    [['/Text', 'Checked, fine', 'Guest']],
    JSON.stringify(annotations),
  );

  // The saved version reads back into the sidebar with its thread.
  await waitFor('the reply listed from the saved file', async () =>
    (
      await app.inPage(`return document.querySelector('${CARD} .vq-comment-reply')?.textContent ?? '';`)
    ).includes('Checked, fine'),
  );
});
