// The PDF text editor's panels in the real shell: find and replace with accents
// ignored and whole words (the first match shown as it is found), a font family and a
// size chosen in the panel, a stamp outlined, a table added from the toolbar, then a
// saved version whose download is a sound PDF saying the new text; last, a second PDF
// handed over and opened from the file bar, where Ctrl+D and Escape work in a run box.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import path from 'node:path';
import { writeFileSync } from 'node:fs';

import { By, Key } from 'selenium-webdriver';

import { runDirectly } from '../lib/app.js';
import { pdfPageLines } from '../lib/pdfText.js';
import { scenario } from '../lib/scenario.js';
import { pdfFromObjects } from '../lib/small-pdf.js';
import { EDITOR_STATE, editorWith, saveAndDownload } from '../lib/text-editor.js';
import { waitFor } from '../lib/wait.js';

/** One page: a line with an accented word, a line with "cat" inside and outside a word, a stamp. */
function wordsPdf(lines = ['Un caf\\351 noir', 'concatenate the cat']) {
  const content = lines.map((line, i) => `BT /F1 14 Tf 72 ${700 - 100 * i} Td (${line}) Tj ET`).join('\n');
  return pdfFromObjects([
    '<< /Type /Catalog /Pages 2 0 R >>',
    '<< /Type /Pages /Kids [3 0 R] /Count 1 >>',
    '<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R /Resources << /Font << /F1 5 0 R >> >> /Annots [6 0 R] >>',
    `<< /Length ${content.length} >>\nstream\n${content}\nendstream`,
    '<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>',
    '<< /Type /Annot /Subtype /Stamp /Rect [400 80 520 130] /Name /Approved >>',
  ]);
}

const FIELD = (label) => By.css(`input[aria-label="${label}"]`);

scenario('find and replace and a panel font change reach the saved file', {}, async (sandbox) => {
  const handed = path.join(sandbox.root, 'words.pdf');
  writeFileSync(handed, wordsPdf());
  const { app, downloads } = await editorWith(sandbox, handed, 'concatenate the cat');
  const count = () =>
    app.inPage(`return document.querySelector('[data-testid="text-editor-find-count"]')?.textContent ?? '';`);
  const clickText = (text) =>
    app.inPage(
      `const found = [...document.querySelectorAll('button, label')].find((b) => b.textContent.trim() === args[0]);
       if (!found || found.disabled) return false; found.click(); return true;`,
      text,
    );

  // The toolbar settles its overflow after the first layout, so the button may not take a
  // click at once.
  await waitFor('the find button to take a click', async () => {
    for (const button of await app.driver.findElements(By.css('button[aria-label="Find in document"]')))
      if (await button.isDisplayed().catch(() => false))
        if (
          await button.click().then(
            () => true,
            () => false,
          )
        )
          return true;
    return false;
  });
  const find = await waitFor('the find field', async () => (await app.driver.findElements(FIELD('Find')))[0]);
  await find.sendKeys('cafe');
  await waitFor('no match while accents count', async () => (await count()) === 'No matches');
  await waitFor('accents to be ignored', () => clickText('Ignore accents'));
  await waitFor('café to match cafe', async () => (await count()) === '1 of 1');
  // The match is shown as soon as it is found: its run is selected.
  await waitFor('the first match to be selected', () =>
    app.inPage(
      `const store = window.__pdfTextEditorStore;
       const [id] = store.selection.get().runIds;
       return store.getState().pages[0].runs.find((run) => run.id === id)?.text === 'Un café noir';`,
    ),
  );
  await app.driver.findElement(FIELD('Replace with')).sendKeys('tea');
  await waitFor('the replacement', () => clickText('Replace all'));
  await waitFor('the accented word to be replaced', async () =>
    (await app.inPage(EDITOR_STATE)).texts.includes('Un tea noir'),
  );

  // Typing over a field's selected text replaces it.
  const retype = async (field, text) => {
    await app.inPage('args[0].focus(); args[0].select();', field);
    await field.sendKeys(text);
  };
  await retype(find, 'cat');
  await waitFor('cat to be found twice inside and outside a word', async () => (await count()) === '1 of 2');
  await waitFor('whole words only', () => clickText('Whole word'));
  await waitFor('concatenate to be left out', async () => (await count()) === '1 of 1');
  const replace = await app.driver.findElement(FIELD('Replace with'));
  await retype(replace, 'dog');
  await replace.sendKeys(Key.ENTER);
  await waitFor('only the whole word to be replaced', async () =>
    (await app.inPage(EDITOR_STATE)).texts.includes('concatenate the dog'),
  );
  await find.sendKeys(Key.ESCAPE);

  // The replaced run, once selected, is turned into Times from the panel.
  const replaced = await app.driver.findElement(
    By.css('.vq-text-run[aria-label="Text: concatenate the dog"]'),
  );
  await app.inPage(`args[0].scrollIntoView({ block: 'center' });`, replaced);
  await replaced.click();
  const family = await waitFor('the font family picker', async () => {
    const [field] = await app.driver.findElements(By.css('[data-testid="text-editor-font-family"]'));
    return field ?? null;
  });
  await app.inPage(`args[0].scrollIntoView({ block: 'center' }); args[0].click();`, family);
  await waitFor('Times to be offered and chosen', () =>
    app.inPage(
      `const option = [...document.querySelectorAll('[role="option"]')].find((o) => o.textContent.trim() === 'Times-Roman');
       if (!option) return false; option.click(); return true;`,
    ),
  );
  await waitFor('the run to be drawn in Times', async () =>
    app.inPage(
      `return window.__pdfTextEditorStore.getState().pages[0].runs.some((run) => run.text === 'concatenate the dog' && run.fontId === 'base14:Times-Roman');`,
    ),
  );
  // A size typed into the panel takes effect on Enter.
  const size = await app.driver.findElement(
    By.xpath("//label[normalize-space()='Font size']/following::input[1]"),
  );
  await retype(size, '18');
  await size.sendKeys(Key.ENTER);
  await waitFor('the run to be set in 18 pt', () =>
    app.inPage(
      `return window.__pdfTextEditorStore.getState().pages[0].runs.some((run) => run.text === 'concatenate the dog' && Math.abs(run.fontSize - 18) < 0.05);`,
    ),
  );
  assert.equal((await app.inPage(EDITOR_STATE)).error, null);

  // The stamp is outlined with why its text is not the page's.
  assert.equal(
    await app.inPage(
      `return document.querySelector('.vq-editor-annotation[data-kind="stamp"]')?.title ?? null;`,
    ),
    "Stamp annotation - not page text, so it can't be edited here",
  );

  // A table added from the toolbar is 360 by 72 points, three rows and three columns.
  await waitFor('the add table button', () => clickText('Add table'));
  const pageView = await app.driver.findElement(By.css('.vq-editor-page[data-page-index="0"]'));
  await app.inPage(`args[0].scrollIntoView({ block: 'center' });`, pageView);
  await app.driver.actions().move({ origin: pageView, x: -100, y: 120 }).click().perform();
  const table = await waitFor('the new table', () =>
    app.inPage(`const [t] = window.__pdfTextEditorStore.getState().pages[0].tables;
      return t ? { width: t.colEdges.at(-1) - t.colEdges[0], height: t.rowEdges[0] - t.rowEdges.at(-1), cells: (t.colEdges.length - 1) * (t.rowEdges.length - 1) } : null;`),
  );
  assert.deepEqual(
    { width: Math.round(table.width), height: Math.round(table.height), cells: table.cells },
    { width: 360, height: 72, cells: 9 },
  );

  const { saved, bytes } = await saveAndDownload(
    app,
    downloads,
    app.driver.findElement(By.css('body')),
    'words_edited.pdf',
  );
  assert.doesNotMatch(execFileSync('qpdf', ['--check', saved]).toString(), /WARNING/);
  assert.deepEqual(await pdfPageLines(bytes), [['Un tea noir', 'concatenate the dog']]);
  assert.ok(bytes.includes('/Times-Roman'), 'the saved page uses Times');

  // A second PDF handed over is offered by the file bar; with nothing unsaved, choosing it opens it.
  const other = path.join(sandbox.root, 'other.pdf');
  writeFileSync(other, wordsPdf(['Other words']));
  const again = await runDirectly(sandbox, [other]);
  assert.equal(again.code, 0, again.output);
  await waitFor('the file bar to offer a switch', () =>
    app.inPage(
      `const button = document.querySelector('button[aria-label="Switch file"]');
       if (!button) return false; button.click(); return true;`,
    ),
  );
  await waitFor('other.pdf to be chosen', () =>
    app.inPage(
      `const item = [...document.querySelectorAll('[role="menuitem"]')].find((i) => i.textContent.replace('●', '').trim() === 'other.pdf');
       if (!item) return false; item.click(); return true;`,
    ),
  );
  await waitFor('the other file to open', async () => {
    const state = await app.inPage(EDITOR_STATE);
    return state && !state.loading && state.texts.join() === 'Other words';
  });
  assert.equal(
    await app.inPage(
      `return document.querySelector('[data-testid="text-editor-file-name"]')?.textContent.trim();`,
    ),
    'other.pdf',
  );

  // In a run box Ctrl+D duplicates its run; Escape leaves the box with nothing selected.
  const otherRun = await app.driver.findElement(By.css('.vq-text-run[aria-label="Text: Other words"]'));
  await otherRun.click();
  await otherRun.sendKeys(Key.chord(Key.CONTROL, 'd'));
  await waitFor('the run to be duplicated', async () => {
    const state = await app.inPage(EDITOR_STATE);
    return state.texts.join() === 'Other words,Other words';
  });
  const [first] = await app.driver.findElements(By.css('.vq-text-run[aria-label="Text: Other words"]'));
  await first.click();
  await first.sendKeys(Key.ESCAPE);
  await waitFor('nothing to be selected and the box left', () =>
    app.inPage(
      `return window.__pdfTextEditorStore.selection.get().runIds.length === 0 && !document.activeElement?.classList.contains('vq-text-run');`,
    ),
  );
});
