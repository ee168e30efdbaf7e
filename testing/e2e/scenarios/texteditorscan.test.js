// Scanned pages in the PDF text editor, in the real shell: a handed-over scan without
// text says so and offers OCR; OCR's result becomes the file's "ocr" version and opens
// with its words editable; a word typed into the recognised text is drawn onto the
// scan, saved with Ctrl+S, and the downloaded copy is a sound PDF whose text holds it.
// A scan printed in a bold serif face gets a typed word drawn in bold type as heavy as
// the scan's own, the face and weight its pixels match.
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import { copyFileSync, existsSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';

import { By, Key } from 'selenium-webdriver';

import { OPEN_TOOL } from '../lib/page-actions.js';
import { pdfPageLines } from '../lib/pdfText.js';
import { scenario } from '../lib/scenario.js';
import { EDITOR_STATE, editorWith, saveAndDownload, TEXT_EDITOR_FIXTURES } from '../lib/text-editor.js';
import { waitFor } from '../lib/wait.js';
import { clickWhenReady, handOver, launchWithStandin, openedFilesWhen } from './toolSupport.js';

const OCR = '/api/v1/misc/ocr-pdf';

scenario(
  'a scan is read by OCR in the text editor, edited and downloaded with the new word',
  {},
  async (sandbox) => {
    const downloads = path.join(sandbox.home, 'Downloads');
    mkdirSync(downloads, { recursive: true });
    writeFileSync(path.join(sandbox.configHome, 'user-dirs.dirs'), 'XDG_DOWNLOAD_DIR="$HOME/Downloads"\n');
    const scan = path.join(sandbox.workDir, 'scan.pdf');
    copyFileSync(path.join(TEXT_EDITOR_FIXTURES, 'scan.pdf'), scan);
    const recognised = readFileSync(path.join(TEXT_EDITOR_FIXTURES, 'scan-ocr.pdf')).toString('base64');
    const { app, posts } = await launchWithStandin(sandbox, {
      ocrLanguages: ['osd', 'eng'],
      replies: { [OCR]: [{ kind: 'bytes', base64: recognised, type: 'application/pdf' }] },
    });
    await handOver(sandbox, app, scan);
    await waitFor('the PDF Text Editor to open', () => app.inPage(OPEN_TOOL, 'pdfTextEditor'));
    await waitFor('the scan to say it has no text', async () => {
      const notice = await app.inPage(
        `return document.querySelector('[data-testid="text-editor-scanned-notice"]')?.textContent ?? '';`,
      );
      return notice.includes('2 pages are scanned images with no text to edit.');
    });

    await clickWhenReady(app, 'the Run OCR button', '[data-testid="text-editor-scanned-notice"] button');
    const opened = await waitFor('the recognised text to open in the editor', async () => {
      const state = await app.inPage(EDITOR_STATE);
      return state && !state.loading && state.texts.some((text) => text.startsWith('The quick brown fox'))
        ? state
        : null;
    });
    assert.equal(opened.error, null);
    assert.equal(posts(OCR).length, 1);
    await openedFilesWhen(app, 'the OCR version to stand for the scan', (files) => files.length === 1);

    await waitFor('the first page to be drawn', () =>
      app.inPage(`return !!document.querySelector('.vq-editor-page[data-rendered="true"]');`),
    );
    const run = await app.driver.findElement(By.css('.vq-text-run[aria-label^="Text: The quick brown fox"]'));
    await typeAtEnd(app, run, ' today');
    const typed = await waitFor('the typing to reach the document', async () => {
      const state = await app.inPage(EDITOR_STATE);
      return state?.dirty && state.texts.some((text) => text.endsWith('searchable today')) ? state : null;
    });
    assert.equal(typed.error, null);

    await run.sendKeys(Key.chord(Key.CONTROL, 's'));
    await waitFor('the save to finish', async () => (await app.inPage(EDITOR_STATE))?.dirty === false);
    await app.driver.findElement(By.css('button[aria-label="Download"]')).click();
    const saved = path.join(downloads, 'scan_edited.pdf');
    await waitFor('the download to land', () => existsSync(saved));
    const lines = await waitFor('the download to be complete', async () => {
      const bytes = readFileSync(saved);
      return bytes.includes('%%EOF') ? pdfPageLines(bytes) : null;
    });
    const check = execFileSync('qpdf', ['--check', saved]).toString();
    assert.match(check, /No syntax or stream encoding errors found/);
    assert.ok(
      lines[0].some((line) => line.includes('searchable') && line.includes('today')),
      `the new word is found on the scanned page: ${JSON.stringify(lines[0])}`,
    );
    assert.ok(lines[0].some((line) => line.includes('The quick brown fox')));
  },
);

scenario('a word typed into a bold serif scan is drawn as heavy as the print', {}, async (sandbox) => {
  const handed = path.join(sandbox.root, 'minutes.pdf');
  copyFileSync(path.join(TEXT_EDITOR_FIXTURES, 'scan-bold-ocr.pdf'), handed);
  const { app, downloads } = await editorWith(sandbox, handed, 'Board approved the new budget');
  const run = await waitFor('the scan to be drawn with its recognised text', async () => {
    const [found] = await app.driver.findElements(
      By.css('.vq-editor-page[data-rendered="true"] .vq-text-run[aria-label^="Text: Board approved"]'),
    );
    return found ?? null;
  });
  await typeAtEnd(app, run, ' today');
  await waitFor('the typing to reach the document', async () => {
    const state = await app.inPage(EDITOR_STATE);
    return state?.dirty && state.texts.some((text) => text.endsWith('meeting today'));
  });

  const { saved, bytes } = await saveAndDownload(app, downloads, run, 'minutes_edited.pdf');
  assert.match(
    execFileSync('qpdf', ['--check', saved]).toString(),
    /No syntax or stream encoding errors found/,
  );
  const lines = await pdfPageLines(bytes);
  assert.ok(
    lines[0].some((line) => line.includes('meeting today')),
    `the new word is found on the scan: ${JSON.stringify(lines[0])}`,
  );
  // Another reader takes the page without complaint: every resource its content names is there.
  const poppler = spawnSync('pdftotext', [saved, '-']);
  assert.equal(poppler.stderr.toString(), '', 'pdftotext reads the saved page without complaint');
  // The typed word is a picture of soft bold type: its strokes are as thick as those of
  // the printed word before it (regular type would be about a third thinner).
  const weight = strokeThickness(saved, 'today') / strokeThickness(saved, 'meeting');
  assert.ok(weight > 0.75 && weight < 1.3, `the typed word's strokes weigh ${weight} of the print's`);
});

/** Clicks a run, puts the caret after its last word, as a click there would, and types. */
async function typeAtEnd(app, run, text) {
  // On a loaded machine the run can be found before its page has laid it out, and the
  // driver refuses to click it until then.
  await waitFor('the run to take a click', async () => {
    try {
      await run.click();
      return true;
    } catch (error) {
      if (error.name !== 'ElementNotInteractableError') throw error;
      return false;
    }
  });
  await app.inPage(`
    const box = document.activeElement;
    const range = document.createRange();
    range.selectNodeContents(box);
    range.collapse(false);
    getSelection().removeAllRanges();
    getSelection().addRange(range);`);
  await app.driver.actions().sendKeys(text).perform();
}

/**
 * The mean length of horizontal runs of ink inside the box poppler finds a word in on
 * the first page, rendered at 288 dpi: how thick the word's strokes are.
 */
function strokeThickness(file, word) {
  const boxes = execFileSync('pdftotext', ['-bbox', '-f', '1', '-l', '1', file, '-']).toString();
  const found = [
    ...boxes.matchAll(
      /<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)<\/word>/g,
    ),
  ]
    .map((m) => ({ text: m[5], box: m.slice(1, 5).map(Number) }))
    .find((entry) => entry.text === word);
  assert.ok(found, `poppler finds "${word}" on the page`);
  const scale = 4;
  const image = execFileSync('pdftoppm', ['-r', String(72 * scale), '-gray', '-f', '1', '-l', '1', file], {
    maxBuffer: 64 * 1024 * 1024,
  });
  const [, width, height] = /^P5\s+(\d+)\s+(\d+)\s+255\s/.exec(image.toString('latin1', 0, 40)).map(Number);
  const pixels = image.subarray(image.length - width * height);
  const [x0, y0, x1, y1] = found.box.map((value) => Math.round(value * scale));
  const inBox = [];
  for (let y = y0; y < y1; y += 1) inBox.push(...pixels.subarray(y * width + x0, y * width + x1));
  const paper = inBox.sort((p, q) => p - q)[Math.floor(0.75 * inBox.length)];
  let inked = 0;
  let runs = 0;
  for (let y = y0; y < y1; y += 1) {
    let inside = false;
    for (let x = x0; x < x1; x += 1) {
      const ink = pixels[y * width + x] < paper - 60;
      if (ink) inked += 1;
      if (ink && !inside) runs += 1;
      inside = ink;
    }
  }
  return inked / runs;
}
