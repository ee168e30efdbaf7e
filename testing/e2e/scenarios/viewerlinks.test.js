// Links and text boxes the file already holds, in the real shell: a text box opens for
// editing in the size and colour its own default appearance gives; "Clear all
// annotations" takes the file's free-standing link off the page; selected text gets a
// new link from its menu, where a file address is refused; Ctrl+S stores a version that
// holds only the new link.
import assert from 'node:assert/strict';
import { writeFileSync } from 'node:fs';
import path from 'node:path';

import { By, Key } from 'selenium-webdriver';

import {
  addLinkAfterRefusal,
  annotateToolWith,
  selectWordsScript,
  storedAnnotations,
  textPagePdf,
} from '../lib/annotate.js';
import { scenario } from '../lib/scenario.js';
import { waitFor } from '../lib/wait.js';
import { storedVersion } from '../lib/workbench.js';

const TEXT = 'BT /F1 20 Tf 72 700 Td (Linked words here) Tj ET';

/** One page of text, a link to a web page (object 6) and a blue 18 pt text box (object 7). */
function linksPdf() {
  return textPagePdf(TEXT, [
    '<< /Type /Annot /Subtype /Link /Rect [72 500 300 530] /Border [0 0 0] /A << /S /URI /URI (https://example.org/old) >> >>',
    '<< /Type /Annot /Subtype /FreeText /Rect [72 300 300 360] /NM (box-1) /Contents (Boxed) /DA (/Helv 18 Tf 0 0 1 rg) /F 4 >>',
  ]);
}

const OLD_LINK = '[data-link-id="6R"]';
const TEXT_MENU = '[data-testid="text-selection-menu"]';
const MENU = '[data-testid="annotation-menu"]';

const SELECT_WORDS = selectWordsScript('Linked words');

scenario(
  'a file’s link is cleared, a text box edited in its own style, and selected text linked',
  {},
  async (sandbox) => {
    const app = await annotateToolWith(sandbox, 'links.pdf', linksPdf());
    await waitFor('the file’s link laid over the page', () =>
      app.inPage(`return Boolean(document.querySelector('${OLD_LINK}'));`),
    );

    // The text box edits in its own 18 pt blue, not a size guessed from its height.
    // Laid out and on top where the pointer goes: while the page settles the box may be
    // there without a size, which the driver refuses to point at.
    await waitFor('the file’s text box can be picked', () =>
      app.inPage(`
      const rect = document.querySelector('[data-existing-annotation-id="box-1"] rect');
      const box = rect?.getBoundingClientRect();
      if (!box || box.width === 0 || box.height === 0) return false;
      return document.elementFromPoint(box.left + box.width / 2, box.top + box.height / 2) === rect;`),
    );
    await app.driver
      .actions()
      .move({ origin: await app.driver.findElement(By.css('[data-existing-annotation-id="box-1"] rect')) })
      .click()
      .perform();
    await waitFor('the text box’s menu offers editing', () =>
      app.inPage(`return Boolean(document.querySelector('${MENU} button[aria-label="Edit text"]'));`),
    );
    await app.driver.findElement(By.css(`${MENU} button[aria-label="Edit text"]`)).click();
    const look = await waitFor('the text box open for typing', () =>
      app.inPage(`
      const editor = document.querySelector('textarea.vq-free-text-editor');
      if (!editor) return null;
      const scale = Number(getComputedStyle(document.querySelector('.vq-page')).getPropertyValue('--total-scale-factor'));
      return { colour: getComputedStyle(editor).color, points: parseFloat(editor.style.fontSize) / scale };`),
    );
    assert.equal(look.colour, 'rgb(0, 0, 255)');
    assert.ok(Math.abs(look.points - 18) < 0.01, `18 pt: ${look.points}`);
    await app.driver.findElement(By.css('textarea.vq-free-text-editor')).sendKeys(Key.ESCAPE);

    // Clear all takes the free-standing link too: its click area goes at once.
    await app.driver.findElement(By.css('button[aria-label="More"]')).click();
    await waitFor('the clear entry shown', () =>
      app.inPage(
        `return [...document.querySelectorAll('[role="menuitem"]')].some((item) => item.textContent.includes('Clear all annotations'));`,
      ),
    );
    await app.inPage(
      `[...document.querySelectorAll('[role="menuitem"]')].find((item) => item.textContent.includes('Clear all annotations')).click();`,
    );
    await waitFor('the question asked', () =>
      app.inPage(
        `return [...document.querySelectorAll('.mantine-Modal-content button')].some((button) => button.textContent === 'Clear');`,
      ),
    );
    await app.inPage(
      `[...document.querySelectorAll('.mantine-Modal-content button')].find((button) => button.textContent === 'Clear').click();`,
    );
    await waitFor('the file’s link gone from the page', () =>
      app.inPage(
        `return !document.querySelector('${OLD_LINK}') && document.body.textContent.includes('All annotations cleared');`,
      ),
    );

    // Selected words get a link from their menu; a file address is refused first.
    await waitFor(
      'the words selected and their menu shown',
      async () =>
        (await app.inPage(SELECT_WORDS)) &&
        app.inPage(`return Boolean(document.querySelector('${TEXT_MENU} button[aria-label="Add link"]'));`),
    );
    await addLinkAfterRefusal(app, TEXT_MENU, 'file:///etc/passwd', 'https://example.org/words');
    await waitFor('the new link drawn and the menu closed', () =>
      app.inPage(
        `return Boolean(document.querySelector('[data-tool="link"]')) && !document.querySelector('${TEXT_MENU}');`,
      ),
    );

    const pageBox = await app.driver.findElement(By.css('.vq-page[data-page-index="0"]'));
    await app.driver.actions().move({ origin: pageBox, x: 0, y: -300 }).perform();
    await app.driver.actions().keyDown(Key.CONTROL).sendKeys('s').keyUp(Key.CONTROL).perform();

    const saved = path.join(sandbox.root, 'saved.pdf');
    writeFileSync(saved, await storedVersion(app, 2));
    const { annotations, resolve } = storedAnnotations(saved);
    const kinds = annotations.map(({ dict }) => dict?.['/Subtype']);
    assert.deepEqual(kinds, ['/Link'], `only the new link is stored: ${kinds}`);
    const link = annotations[0].dict;
    assert.equal(resolve(link['/A'])?.['/URI'], 'u:https://example.org/words');
    // Over the selected words on the line at y 700 (20 pt text), not over the old link's place.
    const [x1, y1, x2, y2] = link['/Rect'];
    assert.ok(x1 >= 70 && x1 < 80 && x2 > x1 && y1 > 690 && y2 < 730, `over the words: ${link['/Rect']}`);
  },
);
