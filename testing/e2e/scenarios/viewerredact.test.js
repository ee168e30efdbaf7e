// Marking for redaction and restyling in the real shell: the file's own text box takes a
// new size and alignment from the annotate panel; selected words are marked from their
// menu's "Redact", which opens the redact tool in manual mode, and applied from the mark's
// own menu; "Save Changes" stores a version where pdftotext no longer finds the words and
// the text box carries its new look in its own entries. The viewer's bar then leaves redaction mode for the picker, and
// its Redact, asked with a highlight unsaved, saves it as a version and opens manual
// redaction again; its visibility toggle hides the marks layer and shows it again.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { writeFileSync } from 'node:fs';
import path from 'node:path';

import { By, Key } from 'selenium-webdriver';

import { annotateToolWith, selectWordsScript, storedAnnotations, textPagePdf } from '../lib/annotate.js';
import { scenario } from '../lib/scenario.js';
import { waitFor } from '../lib/wait.js';
import { storedVersion } from '../lib/workbench.js';

const TEXT = 'BT /F1 20 Tf 72 700 Td (public secret public) Tj ET';

/** One page of text and a blue 12 pt text box (object 6) that gives its look in DA and DS. */
function redactPdf() {
  return textPagePdf(TEXT, [
    '<< /Type /Annot /Subtype /FreeText /Rect [72 300 300 360] /NM (box-1) /Contents (Boxed) /DA (/Helv 12 Tf 0 0 1 rg) /DS (font: Helvetica 12pt; color:#0000FF) /F 4 >>',
  ]);
}

const BOX = '[data-existing-annotation-id="box-1"]';
const SIZE_THUMB = '[data-testid="annotation-settings"] [aria-label="Font size"] [role="slider"]';
const TEXT_MENU = '[data-testid="text-selection-menu"]';
const BAR = '.vq-viewer-bar';
const MANUAL = '[data-testid="manual-redaction"]';

const buttonWithText = (text) =>
  `[...document.querySelectorAll('button')].find((button) => button.textContent.trim() === ${JSON.stringify(text)})`;

scenario(
  'a file’s text box restyled and selected words redacted from their menu, saved without them',
  {},
  async (sandbox) => {
    const app = await annotateToolWith(sandbox, 'redact.pdf', redactPdf());

    // The box's own 12 pt shows in the panel; six steps up make it 18 pt, then centred.
    await waitFor('the file’s text box can be picked', () =>
      app.inPage(`return Boolean(document.querySelector('${BOX}'));`),
    );
    await waitFor('the box’s size in the panel', async () => {
      if (
        await app.inPage(
          `return document.querySelector('${SIZE_THUMB}')?.getAttribute('aria-valuenow') === '12';`,
        )
      )
        return true;
      await app.driver
        .actions()
        .move({ origin: await app.driver.findElement(By.css(`${BOX} rect`)) })
        .click()
        .perform();
      return false;
    });
    // The thumb takes arrow keys once focused; each press is one step.
    await app.inPage(`document.querySelector('${SIZE_THUMB}').focus();`);
    await waitFor('18 pt chosen', async () => {
      const size = Number(
        await app.inPage(`return document.querySelector('${SIZE_THUMB}')?.getAttribute('aria-valuenow');`),
      );
      if (size === 18) return true;
      await app.driver
        .actions()
        .sendKeys(size < 18 ? Key.ARROW_RIGHT : Key.ARROW_LEFT)
        .perform();
      return false;
    });
    await app.inPage(
      `[...document.querySelectorAll('[data-testid="annotation-settings"] label')].find((label) => label.textContent === 'Center').click();`,
    );

    // The menu's Copy writes to the clipboard from the click itself, the only time WebKitGTK
    // lets a page write there; the note shows once the write is accepted.
    await waitFor(
      'the words selected and their Copy shown',
      async () =>
        (await app.inPage(selectWordsScript('secret'))) &&
        app.inPage(`return Boolean(document.querySelector('${TEXT_MENU} button[aria-label="Copy"]'));`),
    );
    await app.driver.findElement(By.css(`${TEXT_MENU} button[aria-label="Copy"]`)).click();
    await waitFor('the copy to be accepted', () =>
      app.inPage(`return document.body.innerText.includes('Copied to clipboard');`),
    );

    // The words' own menu marks them and opens manual redaction.
    await waitFor(
      'the words selected and their menu shown',
      async () =>
        (await app.inPage(selectWordsScript('secret'))) &&
        app.inPage(`return Boolean(document.querySelector('${TEXT_MENU} button[aria-label="Redact"]'));`),
    );
    await app.driver.findElement(By.css(`${TEXT_MENU} button[aria-label="Redact"]`)).click();
    await waitFor('manual redaction with one pending mark', () =>
      app.inPage(
        `return Boolean(document.querySelector('[data-testid="manual-redaction"]')) && Boolean(${buttonWithText('Apply Redactions (1)')});`,
      ),
    );
    // The mark's own menu applies it.
    await app.driver
      .actions()
      .move({ origin: await app.driver.findElement(By.css('.vq-page [data-tool="redact"] rect')) })
      .click()
      .perform();
    await waitFor('the mark’s menu', () =>
      app.inPage(`return Boolean(document.querySelector('[data-testid="redact-mark-menu"]'));`),
    );
    await app.inPage(
      `[...document.querySelectorAll('[data-testid="redact-mark-menu"] button')].find((button) => button.textContent.trim() === 'Apply').click();`,
    );
    await waitFor('the mark applied', () =>
      app.inPage(`return Boolean(${buttonWithText('Apply Redactions')});`),
    );
    await app.inPage(`${buttonWithText('Save Changes')}.click();`);

    const saved = path.join(sandbox.root, 'saved.pdf');
    writeFileSync(saved, await storedVersion(app, 2));
    const text = execFileSync('pdftotext', [saved, '-']).toString();
    assert.ok(!text.includes('secret') && text.includes('public'), `the marked word is gone: ${text}`);
    const { annotations } = storedAnnotations(saved);
    const box = annotations.find(({ dict }) => dict?.['/Subtype'] === '/FreeText')?.dict;
    assert.ok(box, `the text box is kept: ${annotations.map(({ dict }) => dict?.['/Subtype'])}`);
    assert.equal(box['/DA'], 'u:/Helv 18 Tf 0 0 1 rg');
    assert.equal(box['/DS'], 'u:font: Helvetica 18pt; color:#0000FF');
    assert.equal(box['/Q'], 1);

    // The bar leaves redaction mode for the tool picker.
    const barButton = (label) => `${BAR} button[aria-label="${label}"]`;
    await waitFor('the bar offers to leave redaction mode', () =>
      app.inPage(`return Boolean(document.querySelector('${barButton('Exit Redaction Mode')}'));`),
    );
    // Bar buttons are pressed from the page: a toast or a neighbour's tooltip may lie over them.
    const pressBar = (label) => app.inPage(`document.querySelector('${barButton(label)}').click();`);
    await pressBar('Exit Redaction Mode');
    await waitFor('the picker shown and the bar offering Redact', () =>
      app.inPage(
        `return !document.querySelector('${MANUAL}') && Boolean(document.querySelector('[data-tool-id]')) && Boolean(document.querySelector('${barButton('Redact')}'));`,
      ),
    );

    // A highlight left unsaved is asked about, saved as version 3, then manual redaction opens.
    // Pressed from the page: the menu may be redrawn between finding its button and a click.
    await waitFor(
      'the words highlighted from their menu',
      async () =>
        (await app.inPage(selectWordsScript('public'))) &&
        app.inPage(
          `const button = document.querySelector('${TEXT_MENU} button[aria-label="Highlight"]'); button?.click(); return Boolean(button);`,
        ),
    );
    await waitFor('the highlight on the page', () =>
      app.inPage(`return Boolean(document.querySelector('.vq-page [data-tool="highlight"]'));`),
    );
    await pressBar('Redact');
    await waitFor('the unsaved-changes question', () =>
      app.inPage(`return Boolean(${buttonWithText('Save & Leave')});`),
    );
    await app.inPage(`${buttonWithText('Save & Leave')}.click();`);
    const third = path.join(sandbox.root, 'third.pdf');
    writeFileSync(third, await storedVersion(app, 3));
    assert.deepEqual(
      storedAnnotations(third)
        .annotations.map(({ dict }) => dict?.['/Subtype'])
        .sort(),
      ['/FreeText', '/Highlight'],
    );
    // What was shown instead is kept for the report: the panel's mode and the bar's button.
    let shown = '';
    await waitFor('manual redaction open again', async () => {
      shown = await app.inPage(
        `const mode = document.querySelector('[data-testid="redact-mode"] input:checked')?.value ?? 'no redact panel';
         const manual = Boolean(document.querySelector('${MANUAL}'));
         const exit = Boolean(document.querySelector('${barButton('Exit Redaction Mode')}'));
         return manual && exit ? '' : 'mode ' + mode + ', manual panel ' + manual + ', bar offers exit ' + exit;`,
      );
      return shown === '';
    }).catch((error) => {
      throw new Error(`${error.message}; shown: ${shown}`);
    });

    const layerHidden = () =>
      app.inPage(`return Boolean(document.querySelector('.vq-viewer[data-annotations-hidden]'));`);
    for (const hidden of [true, false]) {
      await pressBar('Toggle Annotations Visibility');
      await waitFor(
        hidden ? 'the layer hidden' : 'the layer shown',
        async () => (await layerHidden()) === hidden,
      );
    }
  },
);
