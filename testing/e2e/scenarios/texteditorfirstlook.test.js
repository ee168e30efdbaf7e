// The PDF text editor as a user first meets it with a long file handed over: the page
// opens as wide as the stage, never cut off at its right; the text being typed is drawn
// in the document's own embedded face, not a look-alike; and the panel offers no second
// "Open a PDF" while a document is open.
import assert from 'node:assert/strict';
import { readFileSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { By } from 'selenium-webdriver';

import { runProgram } from '../lib/helper-program.js';
import { scenario } from '../lib/scenario.js';
import { EDITOR_STATE, editorWith } from '../lib/text-editor.js';
import { waitFor } from '../lib/wait.js';
import { windowNamesOf } from '../lib/x11.js';

const requireWeb = createRequire(
  path.join(path.dirname(fileURLToPath(import.meta.url)), '..', '..', '..', 'web', 'package.json'),
);
const PAGES = 36;
const TITLE = `Page 1 of ${PAGES}`;

/** A report of 36 letter pages set in Liberation Serif, embedded whole as the file's own face. */
async function reportPdf() {
  const { PDFDocument } = requireWeb('pdf-lib');
  const fontkit = requireWeb('@pdf-lib/fontkit');
  const document = await PDFDocument.create();
  document.registerFontkit(fontkit);
  const font = await document.embedFont(
    readFileSync('/usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf'),
  );
  for (let number = 1; number <= PAGES; number++) {
    const page = document.addPage([612, 792]);
    page.drawText(`Page ${number} of ${PAGES}`, { x: 72, y: 700, size: 20, font });
    page.drawText('The quarterly figures follow on the next lines.', { x: 72, y: 660, size: 12, font });
  }
  return document.save();
}

/** The stage's visible box and the first page's box, in window pixels. */
const LAYOUT = `
  const stage = document.querySelector('[data-testid="text-editor-stage"]');
  const page = document.querySelector('.vq-editor-page');
  if (!stage || !page) return null;
  const s = stage.getBoundingClientRect();
  const p = page.getBoundingClientRect();
  return { stageLeft: s.left, stageRight: s.left + stage.clientWidth, stageWidth: stage.clientWidth,
    pageLeft: p.left, pageRight: p.right, pageWidth: p.width,
    scale: window.__pdfTextEditorStore.getState().renderScale };`;

/** The focused run box's first font family and whether the page's font set holds it loaded. */
const TYPING_FACE = `
  const box = document.activeElement;
  if (!box?.classList.contains('vq-text-run')) return null;
  const style = getComputedStyle(box);
  const first = style.fontFamily.split(',')[0].trim().replace(/^["']|["']$/g, '');
  const loaded = [...document.fonts].some((face) => face.family.replace(/^["']|["']$/g, '') === first && face.status === 'loaded');
  return { first, loaded, colour: style.color, text: box.textContent };`;

scenario(
  'a handed-over 36-page file opens fitted to the width and is typed in its own face',
  {},
  async (sandbox) => {
    const handed = path.join(sandbox.root, 'report.pdf');
    writeFileSync(handed, await reportPdf());
    const { app } = await editorWith(sandbox, handed, TITLE);
    await waitFor('the first page to be drawn', () =>
      app.inPage(`return !!document.querySelector('.vq-editor-page[data-rendered="true"]');`),
    );

    // The whole width of the page is in view, and the page fills the stage's width.
    const layout = await app.inPage(LAYOUT);
    assert.ok(layout.pageLeft >= layout.stageLeft, JSON.stringify(layout));
    assert.ok(layout.pageRight <= layout.stageRight, JSON.stringify(layout));
    assert.ok(layout.pageWidth >= layout.stageWidth - 80, JSON.stringify(layout));

    // Nothing offers to open a PDF while one is open.
    assert.equal(
      await app.inPage(
        `return [...document.querySelectorAll('[data-testid="text-editor-panel"] button')].some((b) => b.textContent.trim() === 'Open a PDF');`,
      ),
      false,
    );

    // Typing with the keyboard as users have it: key events from the display.
    const run = await app.driver.findElement(By.css(`.vq-text-run[aria-label^="Text: ${TITLE}"]`));
    await run.click();
    await waitFor('the title to take the focus', () =>
      app.inPage(`return document.activeElement?.classList.contains('vq-text-run') ?? false;`),
    );
    // The window's title follows the open view: the keys go to the window as it is named now.
    const windowName = await waitFor('the main window', () => windowNamesOf(app.pid)[0]);
    for (const keys of ['End', 'space', 'x']) {
      const pressed = await runProgram(process.env.VQ_E2E_XTEST_KEY, [windowName, keys], sandbox);
      assert.equal(pressed.code, 0, pressed.output);
    }
    await waitFor('the typing to land in the title', async () =>
      (await app.inPage(EDITOR_STATE))?.texts.includes(`${TITLE} x`),
    );
    const face = await app.inPage(TYPING_FACE);
    assert.match(face.first, /^pdfface-\d+$/, JSON.stringify(face));
    assert.equal(face.loaded, true, JSON.stringify(face));
    assert.equal(face.text, `${TITLE} x`);
  },
);
