// The PDF text editor in the real shell: a PDF handed over opens in the editor from
// the tool picker; a word typed into its text and Ctrl+S make a new version in the
// workspace, and the downloaded copy is a sound PDF, read by poppler without complaint,
// whose text holds the new word, as it is after the word is removed, saved, and
// another typed;
// a table found on the page takes a new row whose cell is typed into, its first column
// is widened by dragging its edge, and the file is saved;
// a signed PDF downloaded without edits is the file as it was.
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import { copyFileSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import path from 'node:path';

import { By, Key, Origin } from 'selenium-webdriver';

import { pdfPageLines } from '../lib/pdfText.js';
import { scenario } from '../lib/scenario.js';
import { helveticaPagePdf, pdfFromObjects } from '../lib/small-pdf.js';
import { clickWhenSteady } from '../lib/steady.js';
import {
  downloaded,
  EDITOR_STATE,
  editorWith,
  saveAndDownload,
  TEXT_EDITOR_FIXTURES,
} from '../lib/text-editor.js';
import { waitFor } from '../lib/wait.js';

scenario(
  'a word typed in the text editor is saved as a new version and downloads as a sound PDF',
  {},
  async (sandbox) => {
    const handed = path.join(sandbox.root, 'hello.pdf');
    copyFileSync(path.join(TEXT_EDITOR_FIXTURES, 'hello.pdf'), handed);
    const { app, downloads } = await editorWith(sandbox, handed, 'Hello world');
    await waitFor('the first page to be drawn', () =>
      app.inPage(`return !!document.querySelector('.vq-editor-page[data-rendered="true"]');`),
    );

    const run = await app.driver.findElement(By.css('.vq-text-run[aria-label="Text: Hello world"]'));
    await run.click();
    await run.sendKeys(Key.END, ' again');
    const typed = await waitFor('the typing to reach the document', async () => {
      const state = await app.inPage(EDITOR_STATE);
      return state?.dirty && state.texts.includes('Hello world again') ? state : null;
    });
    assert.equal(typed.error, null);

    const { saved, bytes } = await saveAndDownload(app, downloads, run, 'hello_edited.pdf');
    const check = execFileSync('qpdf', ['--check', saved]).toString();
    assert.match(check, /No syntax or stream encoding errors found/);
    assert.doesNotMatch(check, /WARNING/);
    assert.deepEqual(await pdfPageLines(bytes), [['Hello world again', 'A second line stays as it is.']]);
    readsWithoutComplaint(saved);

    // The typed word taken away and saved, then another typed: the engine names the new
    // words' look as it named the removed ones', and the saved page must still define it.
    await run.sendKeys(Key.END, ...Array(' again'.length).fill(Key.BACK_SPACE));
    await waitFor('the typed word to be gone', async () =>
      (await app.inPage(EDITOR_STATE))?.texts.includes('Hello world'),
    );
    await run.sendKeys(Key.chord(Key.CONTROL, 's'));
    await waitFor('the second save to finish', async () => (await app.inPage(EDITOR_STATE))?.dirty === false);
    await run.sendKeys(' more');
    await waitFor('the new word to reach the document', async () => {
      const state = await app.inPage(EDITOR_STATE);
      return state?.dirty && state.texts.includes('Hello world more');
    });
    rmSync(saved);
    const again = await saveAndDownload(app, downloads, run, 'hello_edited.pdf');
    assert.deepEqual(await pdfPageLines(again.bytes), [
      ['Hello world more', 'A second line stays as it is.'],
    ]);
    readsWithoutComplaint(again.saved);
  },
);

// A TeX logo as TeX writes it: a span of marked content gives its raised and lowered
// letters the word they spell, and ends inside the line's text object.
const LOGO_LINE = [
  'BT /F1 14 Tf 72 700 Td (Hello world) Tj ET',
  'BT /F1 12 Tf 1 0 0 1 72 650 Tm (Made with pdf) Tj',
  '/Span <</ActualText(TeX)>> BDC (T) Tj 1 0 0 1 154.03 647.6 Tm (E) Tj 1 0 0 1 162.04 650 Tm (X) Tj EMC',
  '( and more) Tj ET',
].join('\n');

scenario(
  'an edit keeps a logo elsewhere on the page read within its line by other readers',
  {},
  async (sandbox) => {
    const handed = path.join(sandbox.root, 'credits.pdf');
    writeFileSync(handed, helveticaPagePdf(LOGO_LINE));
    const readLine = (file) =>
      execFileSync('pdftotext', [file, '-'], { encoding: 'utf8' })
        .split('\n')
        .find((line) => line.startsWith('Made'));
    assert.equal(readLine(handed), 'Made with pdfTeX and more');
    const { app, downloads } = await editorWith(sandbox, handed, 'Hello world');
    const run = await app.driver.findElement(By.css('.vq-text-run[aria-label="Text: Hello world"]'));
    await run.click();
    await run.sendKeys(Key.END, ' again');
    await waitFor('the typing to reach the document', async () => {
      const state = await app.inPage(EDITOR_STATE);
      return state?.dirty && state.texts.includes('Hello world again');
    });
    const { saved } = await saveAndDownload(app, downloads, run, 'credits_edited.pdf');
    // The page was written again for the edit, the logo with it.
    assert.equal(readLine(saved), 'Made with pdfTeX and more');
  },
);

/** Poppler reads the file without complaint: every resource its pages name is defined. */
function readsWithoutComplaint(file) {
  const poppler = spawnSync('pdftotext', [file, '-'], { encoding: 'utf8' });
  assert.equal(poppler.status, 0, poppler.stderr);
  assert.equal(poppler.stderr, '');
}

/** A one-page PDF whose form holds a signature field with its signature dictionary. */
function signedPdf() {
  const content = 'BT /F1 14 Tf 72 700 Td (Signed text) Tj ET';
  return pdfFromObjects([
    '<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [6 0 R] /SigFlags 3 >> >>',
    '<< /Type /Pages /Kids [3 0 R] /Count 1 >>',
    '<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R /Annots [6 0 R] ' +
      '/Resources << /Font << /F1 7 0 R >> >> >>',
    `<< /Length ${content.length} >>\nstream\n${content}\nendstream`,
    '<< /Type /Sig /Filter /Adobe.PPKLite /SubFilter /adbe.pkcs7.detached /ByteRange [0 0 0 0] /Contents <00> >>',
    '<< /Type /Annot /Subtype /Widget /FT /Sig /T (Signature1) /V 5 0 R /Rect [0 0 0 0] /P 3 0 R >>',
    '<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>',
  ]);
}

scenario('a signed PDF downloaded from the editor without edits is the same file', {}, async (sandbox) => {
  const handed = path.join(sandbox.root, 'signed.pdf');
  writeFileSync(handed, signedPdf());
  const { app, downloads } = await editorWith(sandbox, handed, 'Signed text');

  await waitFor('the download button to be ready', async () => {
    const [button] = await app.driver.findElements(By.css('button[aria-label="Download"]:not([disabled])'));
    if (!button) return false;
    await button.click();
    return true;
  });
  await waitFor('the save-risk dialog naming the signature', async () =>
    /digital signature/.test(
      await app.inPage(
        `return document.querySelector('[data-testid="text-editor-risks"]')?.textContent ?? '';`,
      ),
    ),
  );
  // The dialog slides in: a click while it moves can miss the button.
  const saveAnyway = await app.driver.findElement(By.xpath(`//button[normalize-space(.)='Save anyway']`));
  await clickWhenSteady(app, saveAnyway, 'Save anyway');
  const bytes = await downloaded(path.join(downloads, 'signed_edited.pdf'));
  assert.ok(bytes.equals(readFileSync(handed)), 'the download is byte for byte the signed file');
});

/** A one-page PDF holding a small two-column table of words, without rules. */
function tablePdf() {
  const rows = [
    ['Item', 'Cost'],
    ['Tea', '12'],
    ['Cake', '30'],
  ];
  const content = rows
    .map(([item, cost], r) => `BT /F1 10 Tf 72 ${700 - 16 * r} Td (${item}) Tj 120 0 Td (${cost}) Tj ET`)
    .join('\n');
  return helveticaPagePdf(content);
}

scenario('a found table gets a row whose typed cell is saved with the file', {}, async (sandbox) => {
  const handed = path.join(sandbox.root, 'prices.pdf');
  writeFileSync(handed, tablePdf());
  const { app, downloads } = await editorWith(sandbox, handed, 'Cake');

  // The table's buttons sit over the page's bitmap; they are pressed from the page.
  const press = (selector) =>
    app.inPage(
      `const button = document.querySelector(args[0]); if (!button) return false; button.scrollIntoView({ block: 'center' }); button.click(); return true;`,
      selector,
    );
  await waitFor('the table to be recognised and taken up for editing', () =>
    press('.vq-editor-detected-table .vq-editor-table-edit'),
  );
  await waitFor(
    'the table to be editable',
    async () => (await app.driver.findElements(By.css('.vq-editor-editable-table'))).length === 1,
  );
  await waitFor('a row to be added', () =>
    app.inPage(
      `const add = [...document.querySelectorAll('button')].find((b) => b.textContent.trim() === 'Add row'); if (!add) return false; add.click(); return true;`,
    ),
  );
  const cell = await waitFor('an empty cell in the new row', async () => {
    const [field] = await app.driver.findElements(
      By.css('.vq-editor-table-cell[data-row="3"][data-col="0"]'),
    );
    return field ?? null;
  });
  await app.inPage(`args[0].scrollIntoView({ block: 'center' }); args[0].focus();`, cell);
  await cell.sendKeys('Milk', Key.ENTER);
  await waitFor('the cell text to reach the document', async () => {
    const state = await app.inPage(EDITOR_STATE);
    return state?.dirty && state.texts.includes('Milk');
  });

  // Dragging the first column's right edge widens it; the cost column moves along.
  const edges = () =>
    app.inPage(`return window.__pdfTextEditorStore.getState().pages[0].tables[0]?.colEdges ?? null;`);
  const [, before] = await edges();
  const handle = await app.driver.findElement(By.css('.vq-editor-table-col-handle[data-edge="1"]'));
  // Where row handles cross it, they take the pointer: grab it between two rows.
  const grab = await app.inPage(
    `const handle = args[0]; handle.scrollIntoView({ block: 'center' });
     const box = handle.getBoundingClientRect();
     const x = Math.round(box.left + box.width / 2);
     for (let dy = 0; dy < box.height / 2; dy += 1)
       for (const y of [Math.round(box.top + box.height / 2 + dy), Math.round(box.top + box.height / 2 - dy)])
         if (document.elementFromPoint(x, y) === handle) return { x, y };
     return null;`,
    handle,
  );
  assert.ok(grab, 'the column handle can be grabbed');
  await app.driver
    .actions({ async: true })
    .move({ origin: Origin.VIEWPORT, x: grab.x, y: grab.y })
    .press()
    .move({ origin: Origin.VIEWPORT, x: grab.x + 15, y: grab.y, duration: 100 })
    .move({ origin: Origin.VIEWPORT, x: grab.x + 40, y: grab.y, duration: 200 })
    .release()
    .perform();
  await waitFor('the first column to be wider', async () => (await edges())[1] > before + 10);
  await waitFor('the store to show no error', async () => !(await app.inPage(EDITOR_STATE)).error);

  const run = await app.driver.findElement(By.css('.vq-text-run[aria-label="Text: Milk"]'));
  const { saved, bytes } = await saveAndDownload(app, downloads, run, 'prices_edited.pdf');
  assert.doesNotMatch(execFileSync('qpdf', ['--check', saved]).toString(), /WARNING/);
  const lines = (await pdfPageLines(bytes))[0].join(' ');
  for (const word of ['Item', 'Tea', 'Cake', '30', 'Milk']) assert.match(lines, new RegExp(`\\b${word}\\b`));
});
