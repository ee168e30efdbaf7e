// The PDF text editor's page in the real shell, with the real keyboard: Ctrl+End in a
// paragraph of several lines puts the caret after its last word, and what is typed
// there lands at the paragraph's end; the first edit of a scanned table (a picture of a
// table under recognised, invisible words) rebuilds it as real text and rules in the
// same undo step as the edit, and the saved file is sound and says what the table said.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { writeFileSync } from 'node:fs';
import path from 'node:path';
import { deflateSync } from 'node:zlib';

import { By } from 'selenium-webdriver';

import { runProgram } from '../lib/helper-program.js';
import { pdfPageLines } from '../lib/pdfText.js';
import { scenario } from '../lib/scenario.js';
import { pdfFromObjects } from '../lib/small-pdf.js';
import { EDITOR_STATE, editorWith, saveAndDownload } from '../lib/text-editor.js';
import { waitFor } from '../lib/wait.js';

const PARAGRAPH = ['First line of the note', 'then a second line', 'and the last line'];
const TABLE = [
  ['Item', 'Qty', 'Price'],
  ['Tea', '2', '4.50'],
  ['Cake', '3', '9.75'],
  ['Milk', '1', '6.20'],
];
const COLUMNS = [72, 172, 272, 372];
const TOP = 500;
const ROW = 20;
const SCAN = { x: 60, y: 400, width: 324, height: 112, dpi: 150 };

/** The table as a scanner sees it: paper, a shaded header, grey rules and blocks of dark ink where the words are. */
function scanPixels() {
  const scale = SCAN.dpi / 72;
  const width = Math.round(SCAN.width * scale);
  const height = Math.round(SCAN.height * scale);
  const pixels = Buffer.alloc(width * height * 3, 250);
  const paint = (x0, y0, x1, y1, colour) => {
    for (
      let y = Math.round((SCAN.y + SCAN.height - y1) * scale);
      y < Math.round((SCAN.y + SCAN.height - y0) * scale);
      y++
    )
      for (let x = Math.round((x0 - SCAN.x) * scale); x < Math.round((x1 - SCAN.x) * scale); x++)
        if (x >= 0 && y >= 0 && x < width && y < height) pixels.set(colour, (y * width + x) * 3);
  };
  const [left, right, bottom] = [COLUMNS[0], COLUMNS[COLUMNS.length - 1], TOP - TABLE.length * ROW];
  paint(left, TOP - ROW, right, TOP, [200, 220, 250]);
  for (let r = 0; r <= TABLE.length; r++)
    paint(left, TOP - r * ROW - 0.6, right, TOP - r * ROW + 0.6, [110, 110, 110]);
  for (const x of COLUMNS) paint(x - 0.6, bottom, x + 0.6, TOP, [110, 110, 110]);
  TABLE.forEach((cells, r) =>
    cells.forEach((word, c) => {
      const x = COLUMNS[c] + 6;
      const baseline = TOP - (r + 1) * ROW + 6;
      paint(x, baseline, x + 5.5 * word.length, baseline + 7, [30, 40, 120]);
    }),
  );
  return { width, height, data: deflateSync(pixels) };
}

/** A page with a paragraph of three lines above a scanned table whose words were recognised. */
function notePdf() {
  const scan = scanPixels();
  const paragraph = PARAGRAPH.map((line, i) => `BT /F1 12 Tf 72 ${700 - 15 * i} Td (${line}) Tj ET`);
  const words = TABLE.flatMap((cells, r) =>
    cells.map(
      (word, c) =>
        `BT /F1 10 Tf 3 Tr 1 0 0 1 ${COLUMNS[c] + 6} ${TOP - (r + 1) * ROW + 6} Tm (${word}) Tj ET`,
    ),
  );
  const content = [
    `q ${SCAN.width} 0 0 ${SCAN.height} ${SCAN.x} ${SCAN.y} cm /Scan Do Q`,
    ...paragraph,
    ...words,
  ].join('\n');
  return pdfFromObjects([
    '<< /Type /Catalog /Pages 2 0 R >>',
    '<< /Type /Pages /Kids [3 0 R] /Count 1 >>',
    '<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R ' +
      '/Resources << /Font << /F1 5 0 R >> /XObject << /Scan 6 0 R >> >> >>',
    `<< /Length ${content.length} >>\nstream\n${content}\nendstream`,
    '<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>',
    `<< /Type /XObject /Subtype /Image /Width ${scan.width} /Height ${scan.height} /ColorSpace /DeviceRGB ` +
      `/BitsPerComponent 8 /Filter /FlateDecode /Length ${scan.data.length} >>\nstream\n${scan.data.toString('latin1')}\nendstream`,
  ]);
}

/** The runs of the page: text and whether it is drawn (render mode 3 is invisible). */
const RUNS = `return window.__pdfTextEditorStore.getState().pages[0].runs.map((run) => ({ text: run.text, mode: run.renderMode ?? 0 }));`;
const TABLE_STATE = `const table = window.__pdfTextEditorStore.getState().pages[0].tables.find((t) => t.editing);
  return table ? { rows: table.rowEdges.length - 1, ruled: table.ruled, scanned: table.scanned } : null;`;

scenario(
  'real keys type after Ctrl+End in a paragraph; a scanned table is rebuilt by its first edit',
  {},
  async (sandbox) => {
    const handed = path.join(sandbox.root, 'note.pdf');
    writeFileSync(handed, notePdf());
    const { app, downloads } = await editorWith(sandbox, handed, PARAGRAPH[0]);
    await waitFor('the first page to be drawn', () =>
      app.inPage(`return !!document.querySelector('.vq-editor-page[data-rendered="true"]');`),
    );

    // The keyboard as users have it: key events from the display, not from the driver.
    const run = await app.driver.findElement(By.css(`.vq-text-run[aria-label^="Text: ${PARAGRAPH[0]}"]`));
    await run.click();
    await waitFor('the paragraph to take the focus', () =>
      app.inPage(`return document.activeElement?.classList.contains('vq-text-run') ?? false;`),
    );
    for (const keys of ['Control_L+End', 'space', 'x', 'y']) {
      const pressed = await runProgram(process.env.VQ_E2E_XTEST_KEY, [`pid:${app.pid}`, keys], sandbox);
      assert.equal(pressed.code, 0, pressed.output);
    }
    await waitFor('the typing to land at the end of the paragraph', async () =>
      (await app.inPage(EDITOR_STATE))?.texts.includes(`${PARAGRAPH.join('\n')} xy`),
    );

    // The scanned table: taken up for editing, then a row added through its overlay.
    const press = (selector, text) =>
      app.inPage(
        `const button = [...document.querySelectorAll(args[0])].find((b) => !args[1] || b.textContent.trim() === args[1]);
       if (!button) return false; button.scrollIntoView({ block: 'center' }); button.click(); return true;`,
        selector,
        text ?? null,
      );
    await waitFor('the scanned table to be taken up for editing', () =>
      press('.vq-editor-detected-table .vq-editor-table-edit'),
    );
    const taken = await waitFor('the table to be editable', () => app.inPage(TABLE_STATE));
    assert.deepEqual(taken, { rows: 4, ruled: false, scanned: true });
    assert.ok((await app.inPage(RUNS)).filter((r) => r.text === 'Tea').every((r) => r.mode === 3));
    await waitFor('a row to be added', () => press('button', 'Add row'));
    const rebuilt = await waitFor('the table to be rebuilt with its new row', async () => {
      const table = await app.inPage(TABLE_STATE);
      return table?.rows === 5 ? table : null;
    });
    assert.deepEqual(rebuilt, { rows: 5, ruled: true, scanned: false });
    const drawn = await app.inPage(RUNS);
    for (const word of TABLE.flat())
      assert.ok(
        drawn.some((r) => r.text === word && r.mode === 0),
        `${word} is drawn`,
      );
    assert.equal((await app.inPage(EDITOR_STATE)).error, null);

    // One undo takes back the row and the rebuild together; redo brings both.
    await app.inPage('window.__pdfTextEditorStore.undo();');
    assert.deepEqual(await waitFor('the undo', () => app.inPage(TABLE_STATE)), {
      rows: 4,
      ruled: false,
      scanned: true,
    });
    assert.ok((await app.inPage(RUNS)).filter((r) => r.text === 'Tea').every((r) => r.mode === 3));
    await app.inPage('window.__pdfTextEditorStore.redo();');
    await waitFor('the redo', async () => (await app.inPage(TABLE_STATE))?.rows === 5);

    const { saved, bytes } = await saveAndDownload(app, downloads, run, 'note_edited.pdf');
    assert.doesNotMatch(execFileSync('qpdf', ['--check', saved]).toString(), /WARNING/);
    const lines = (await pdfPageLines(bytes))[0].join(' ');
    for (const word of [...TABLE.flat(), 'xy', 'last'])
      assert.match(lines, new RegExp(`\\b${word.replace('.', '\\.')}\\b`));
  },
);
