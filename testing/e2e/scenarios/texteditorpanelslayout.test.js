// The PDF text editor's inspector and layouts in the real shell: a run turned italic
// from the Selected tab reaches the saved file; the position and size fields move a run
// and resize a picture; the Document tab counts the document and lists its fonts; a
// picture offers no external editing (WebKitGTK has no save-file picker); a guide pulled
// from a ruler snaps to a tick, a picture dragged near it lands on it, and the guide goes
// when dropped back; in Wrap a box keeps its width
// while typed into; fit zooms the page to the stage; a narrower window moves the
// toolbar's less used items into a menu. (The window's own minimum width stays above the
// phone layout's, which the browser checks cover.)
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import path from 'node:path';
import { writeFileSync } from 'node:fs';

import { By, Key } from 'selenium-webdriver';

import { pdfPageLines } from '../lib/pdfText.js';
import { scenario } from '../lib/scenario.js';
import { pdfFromObjects } from '../lib/small-pdf.js';
import { EDITOR_STATE, editorWith, saveAndDownload } from '../lib/text-editor.js';
import { waitFor } from '../lib/wait.js';

/** One page: two lines in Helvetica and a one-pixel red picture. */
function linesAndPicturePdf() {
  const content = [
    'BT /F1 14 Tf 72 700 Td (Plain words) Tj ET',
    'BT /F1 14 Tf 72 600 Td (Second line) Tj ET',
    'q 100 0 0 50 72 400 cm /Im1 Do Q',
  ].join('\n');
  const pixel = 'FF0000>';
  return pdfFromObjects([
    '<< /Type /Catalog /Pages 2 0 R >>',
    '<< /Type /Pages /Kids [3 0 R] /Count 1 >>',
    '<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R /Resources << /Font << /F1 5 0 R >> /XObject << /Im1 6 0 R >> >> >>',
    `<< /Length ${content.length} >>\nstream\n${content}\nendstream`,
    '<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>',
    `<< /Type /XObject /Subtype /Image /Width 1 /Height 1 /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /ASCIIHexDecode /Length ${pixel.length} >>\nstream\n${pixel}\nendstream`,
  ]);
}

const STORE = 'window.__pdfTextEditorStore';

scenario('the inspector, the fonts list and the narrow layouts of the text editor', {}, async (sandbox) => {
  const handed = path.join(sandbox.root, 'lines.pdf');
  writeFileSync(handed, linesAndPicturePdf());
  const { app, downloads } = await editorWith(sandbox, handed, 'Plain words');
  const textOf = (selector) =>
    app.inPage(`return document.querySelector(args[0])?.textContent ?? null;`, selector);
  const clickButton = (text, within = 'body') =>
    app.inPage(
      `const found = [...document.querySelectorAll(args[1] + ' button, ' + args[1] + ' [role="tab"], ' + args[1] + ' [role="menuitem"]')]
         .find((b) => b.textContent.trim() === args[0] && b.offsetParent !== null);
       if (!found || found.disabled) return false; found.scrollIntoView({ block: 'center' }); found.click(); return true;`,
      text,
      within,
    );
  const fontOf = (text) =>
    app.inPage(
      `return ${STORE}.getState().pages[0].runs.find((run) => run.text === args[0])?.fontId ?? null;`,
      text,
    );

  // Italic from the Selected tab, and back upright is offered while italic.
  const run = await app.driver.findElement(By.css('.vq-text-run[aria-label="Text: Plain words"]'));
  await run.click();
  await waitFor('the italic toggle', () => clickButton('Italic', '[data-testid="text-editor-inspector"]'));
  await waitFor(
    'the run to be drawn in Helvetica Oblique',
    async () => (await fontOf('Plain words')) === 'base14:Helvetica-Oblique',
  );
  // The Selected tab follows the store a frame behind the edit (it is drawn after the edit's own frame).
  await waitFor(
    'the italic toggle to show italic',
    async () =>
      (await app.inPage(
        `return document.querySelector('[data-testid="text-editor-italic"]')?.getAttribute('aria-pressed') ?? null;`,
      )) === 'true',
  );
  assert.equal((await app.inPage(EDITOR_STATE)).error, null);

  // The picture's actions: turning and replacing, never editing in another application.
  const pictureId = await app.inPage(`return ${STORE}.getState().pages[0].images[0]?.id ?? null;`);
  assert.ok(pictureId, 'the picture is read as an image');
  await app.inPage(`${STORE}.selection.selectImage(args[0]);`, pictureId);
  const imageActions = await waitFor('the image actions', () =>
    textOf('[data-testid="text-editor-image-actions"]'),
  );
  assert.match(imageActions, /Rotate 90° left/);
  assert.doesNotMatch(imageActions, /Edit in another app/);
  await app.inPage(`${STORE}.selection.clear();`);

  // Position & size: the picture made taller and the second line moved right from their fields.
  const field = async (name, value) => {
    const input = await waitFor(`the ${name} field`, async () => {
      const [found] = await app.driver.findElements(
        By.css(`[data-testid="text-editor-position"] input[data-field="${name}"]`),
      );
      return found ?? null;
    });
    // Typed over the whole value, as a user replaces it. The chord goes alone: WebKitGTK's driver
    // keeps Control down for the rest of one call, which would make the digits shortcuts.
    await input.sendKeys(Key.chord(Key.CONTROL, 'a'));
    await input.sendKeys(value, Key.ENTER);
  };
  const bounds = (kind, id) =>
    app.inPage(
      `return ${STORE}.getState().pages[0][args[0]].find((each) => each.id === args[1]).bounds;`,
      kind,
      id,
    );
  await app.inPage(`${STORE}.selection.selectImage(args[0]);`, pictureId);
  await field('height', '80');
  await waitFor(
    'the picture to be 80 pt tall',
    async () => Math.abs((await bounds('images', pictureId)).height - 80) < 0.01,
  );
  assert.equal(Math.round((await bounds('images', pictureId)).width), 100);
  const secondId = await app.inPage(
    `return ${STORE}.getState().pages[0].runs.find((run) => run.text === 'Second line').id;`,
  );
  await app.inPage(`${STORE}.selection.selectOne(args[0]);`, secondId);
  await field('x', '200');
  await waitFor(
    'the second line at 200 pt',
    async () => Math.abs((await bounds('runs', secondId)).x - 200) < 0.06,
  );
  await app.inPage(`${STORE}.selection.clear();`);

  // The Document tab: counts and the fonts list (the editor's Helvetica Oblique and the file's Helvetica).
  await waitFor('the Document tab', () => clickButton('Document', '[data-testid="text-editor-inspector"]'));
  const counts = await waitFor('the counts', () => textOf('[data-testid="text-editor-document-counts"]'));
  assert.equal(counts, 'Pages: 1Text boxes: 2Images: 1');
  const fonts = await app.inPage(
    `return [...document.querySelectorAll('[data-testid="text-editor-font-entry"]')].map((entry) => entry.textContent);`,
  );
  assert.deepEqual(fonts, ['HelveticaStandardPages 1', 'Helvetica-ObliqueStandardPages 1']);
  assert.equal(await textOf('[data-testid="text-editor-fonts-summary"]'), 'All glyphs');

  // Rulers: a guide pulled from the top ruler to just past its second major tick snaps onto it,
  // and goes again when dragged back onto the ruler; real pointer events through the display.
  await app.inPage(
    `[...document.querySelectorAll('label')].find((label) => label.textContent === 'Rulers and guides').click();`,
  );
  const topRuler = await waitFor('the top ruler', async () => {
    const [found] = await app.driver.findElements(
      By.css('.vq-editor-page[data-page-index="0"] .vq-editor-ruler[data-side="top"]'),
    );
    return found ?? null;
  });
  const major = Number(
    await app.inPage(
      `return document.querySelectorAll('.vq-editor-page[data-page-index="0"] .vq-editor-ruler[data-side="top"] text')[1].textContent;`,
    ),
  );
  const scale = await app.inPage(`return ${STORE}.getState().renderScale;`);
  const rulerRect = await topRuler.getRect();
  const fromCentre = Math.round(major * scale + 1 - rulerRect.width / 2);
  await app.driver
    .actions({ async: true })
    .move({ origin: topRuler, x: fromCentre, y: 0 })
    .press()
    .move({ origin: topRuler, x: fromCentre, y: 60, duration: 100 })
    .move({ origin: topRuler, x: fromCentre, y: 200, duration: 200 })
    .release()
    .perform();
  const GUIDES = `return ${STORE}.getState().guides.map((guide) => [guide.axis, Math.round(guide.value * 1000) / 1000]);`;
  assert.deepEqual(
    await waitFor('the guide', async () => {
      const guides = await app.inPage(GUIDES);
      return guides.length > 0 ? guides : null;
    }),
    [['vertical', major]],
  );
  // The picture dragged until its left edge is 3 px right of the guide lands on the guide.
  const picture = await app.driver.findElement(By.css('.vq-editor-image'));
  const STAGE = `document.querySelector('[data-testid="text-editor-stage"]')`;
  const scrolled = await app.inPage(`return ${STAGE}.scrollTop;`);
  await app.inPage(`args[0].scrollIntoView({ block: 'center' });`, picture);
  const PICTURE_LEFT = `return ${STORE}.getState().pages[0].images[0].bounds.x;`;
  const leftBefore = await app.inPage(PICTURE_LEFT);
  const towards = Math.round((major - leftBefore) * scale + 3);
  await app.driver
    .actions({ async: true })
    .move({ origin: picture, x: 0, y: 0 })
    .press()
    // From the pointer: the picture follows it, so its own centre moves on the way.
    .move({ origin: 'pointer', x: Math.round(towards / 2), y: 0, duration: 100 })
    .move({ origin: 'pointer', x: towards - Math.round(towards / 2), y: 0, duration: 200 })
    .release()
    .perform();
  const landed = await waitFor('the picture to move', async () => {
    const left = await app.inPage(PICTURE_LEFT);
    return Math.abs(left - leftBefore) > 1 ? left : null;
  });
  assert.ok(
    Math.abs(landed - major) < 0.05,
    `the picture's left edge ${landed} lies on the guide at ${major} (from ${leftBefore}, ${towards} px at ${scale})`,
  );
  // Back to where the ruler and the guide's middle are both in view.
  await app.inPage(`${STAGE}.scrollTop = args[0];`, scrolled);

  const guideLine = await app.driver.findElement(By.css('.vq-editor-guide[data-guide-id]'));
  await app.driver
    .actions({ async: true })
    .move({ origin: guideLine, x: 0, y: 0 })
    .press()
    .move({ origin: topRuler, x: fromCentre + 20, y: 60, duration: 100 })
    .move({ origin: topRuler, x: fromCentre + 20, y: 0, duration: 200 })
    .release()
    .perform();
  await waitFor('the guide to go', async () => (await app.inPage(GUIDES)).length === 0);

  // Wrap: the box keeps its width while typing, and the text flows onto new lines once typing pauses.
  await waitFor('the Wrap choice', () =>
    app.inPage(
      `const label = [...document.querySelectorAll('label')].find((each) => each.textContent === 'Wrap');
       if (!label) return false; label.click(); return true;`,
    ),
  );
  await waitFor(
    'wrap mode',
    async () => (await app.inPage(`return ${STORE}.getState().widthMode;`)) === 'wrap',
  );
  const second = await app.driver.findElement(By.css('.vq-text-run[aria-label="Text: Second line"]'));
  await second.click();
  await waitFor('the second line to take the focus', () =>
    app.inPage(`return document.activeElement?.getAttribute('aria-label') === 'Text: Second line';`),
  );
  const focusedWidth = (await second.getRect()).width;
  await second.sendKeys(Key.END, ' and more words');
  const SECOND = `return ${STORE}.getState().pages[0].runs.find((run) => run.id === args[0]).text;`;
  await waitFor('the text to wrap', async () => (await app.inPage(SECOND, secondId)).includes('\n'));
  assert.ok(Math.abs((await second.getRect()).width - focusedWidth) <= 1, 'the box keeps its width');
  // The caret stays at the end though the wrap rewrote the box's text.
  await second.sendKeys(' too');
  await waitFor(
    'typing to go on at the end',
    async () =>
      (await app.inPage(SECOND, secondId)).replace(/\s+/g, ' ') === 'Second line and more words too',
  );

  const { saved, bytes } = await saveAndDownload(
    app,
    downloads,
    app.driver.findElement(By.css('body')),
    'lines_edited.pdf',
  );
  assert.doesNotMatch(execFileSync('qpdf', ['--check', saved]).toString(), /WARNING/);
  assert.ok(bytes.includes('/Helvetica-Oblique'), 'the saved page uses Helvetica Oblique');
  assert.match((await pdfPageLines(bytes))[0].join(' '), /more words too/);

  // Wide: zoom and help sit on the toolbar. Narrower: they move into "More".
  const overflow = () =>
    app.inPage(
      `return document.querySelector('[data-testid="text-editor-toolbar"]')?.dataset.overflow ?? null;`,
    );
  await app.driver.manage().window().setRect({ width: 1800, height: 1000 });
  await waitFor('the wide toolbar', async () => (await overflow()) === 'false');
  // Fit: the first page fills the stage's width, 64 px to spare.
  await app.driver.findElement(By.css('button[aria-label="Fit page width"]')).click();
  await waitFor('the page fitted to the stage', async () => {
    const { scale, width } = await app.inPage(
      `return { scale: ${STORE}.getState().renderScale, width: document.querySelector('[data-testid="text-editor-stage"]').clientWidth };`,
    );
    return scale === Math.round(((width - 64) / 612) * 100) / 100;
  });
  await app.driver.manage().window().setRect({ width: 1100, height: 1000 });
  await waitFor('the toolbar to overflow', async () => (await overflow()) === 'true');
  await app.inPage(`${STORE}.setRenderScale(2);`);
  await waitFor('the More menu', () =>
    app.inPage(
      `const more = document.querySelector('button[aria-label="More"]'); more?.click(); return !!more;`,
    ),
  );
  await waitFor('zoom reset from the menu', () => clickButton('Reset zoom to 100%'));
  await waitFor(
    'the zoom to be reset',
    async () => (await app.inPage(`return ${STORE}.getState().renderScale;`)) === 1,
  );
});
