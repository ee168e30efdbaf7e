// Page tools in the real shell: a 12-page PDF handed over is split by page
// count through the processing server into three new files, and Adjust
// Colors/Contrast (PDF.js, canvas, PDFium and the worker pool inside WebKitGTK)
// gives a new version with the same number of pages.
import assert from 'node:assert/strict';
import { writeFileSync } from 'node:fs';
import path from 'node:path';

import { By } from 'selenium-webdriver';

import { scenario } from '../lib/scenario.js';
import { waitFor } from '../lib/wait.js';
import {
  clickWhenReady,
  handOver,
  launchWithStandin,
  openedFilesWhen,
  openTool,
  storedFile,
} from './toolSupport.js';

/** A small PDF with one line of text per page, written by hand. */
function pdfWithPages(count) {
  const objects = [
    '<< /Type /Catalog /Pages 2 0 R >>',
    null,
    '<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>',
  ];
  const kids = [];
  for (let page = 1; page <= count; page += 1) {
    const content = `BT /F1 24 Tf 72 700 Td (Page ${page}) Tj ET`;
    objects.push(`<< /Length ${content.length} >>\nstream\n${content}\nendstream`);
    const contentId = objects.length;
    objects.push(
      `<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents ${contentId} 0 R /Resources << /Font << /F1 3 0 R >> >> >>`,
    );
    kids.push(`${objects.length} 0 R`);
  }
  objects[1] = `<< /Type /Pages /Kids [${kids.join(' ')}] /Count ${count} >>`;
  let text = '%PDF-1.4\n';
  const offsets = [];
  objects.forEach((body, index) => {
    offsets.push(text.length);
    text += `${index + 1} 0 obj\n${body}\nendobj\n`;
  });
  const xref = text.length;
  text += `xref\n0 ${objects.length + 1}\n0000000000 65535 f \n`;
  for (const offset of offsets) text += `${String(offset).padStart(10, '0')} 00000 n \n`;
  text += `trailer\n<< /Size ${objects.length + 1} /Root 1 0 R >>\nstartxref\n${xref}\n%%EOF\n`;
  return Buffer.from(text, 'latin1');
}

scenario('a 12-page PDF split by page count gives three files', {}, async (sandbox) => {
  const long = path.join(sandbox.workDir, 'long.pdf');
  writeFileSync(long, pdfWithPages(12));
  const { app, posts } = await launchWithStandin(sandbox, {
    replies: { '/api/v1/general/split-by-size-or-count': [{ kind: 'zip', copies: 3 }] },
  });
  const [original] = await handOver(sandbox, app, long);
  await openTool(app, 'split');

  await clickWhenReady(app, 'the page count method', '[data-testid="split-method-byPageCount"]');
  const field = await waitFor('the page count field', async () => {
    const [found] = await app.driver.findElements(By.css('input[placeholder="e.g. 5, 10"]'));
    // The field exists while its step still opens; typing before it is shown is refused.
    return found && (await found.isDisplayed()) && (await found.isEnabled()) ? found : null;
  });
  await field.sendKeys('5');
  await clickWhenReady(app, 'the Split button to be ready', '[data-testid="split-submit"]');

  const files = await openedFilesWhen(
    app,
    'three split files in place of the input',
    (opened) =>
      opened.every((entry) => entry.name !== 'long.pdf' && entry.id !== original.id) && opened.length === 3,
  );
  assert.deepEqual(
    files.map((file) => file.name),
    ['long_1.pdf', 'long_2.pdf', 'long_3.pdf'],
  );
  const [request] = posts('/api/v1/general/split-by-size-or-count');
  assert.deepEqual(
    request.parts.map((part) => [part.name, part.value ?? part.fileName]),
    [
      ['splitType', '1'],
      ['splitValue', '5'],
      ['fileInput', 'long.pdf'],
    ],
  );
});

scenario('Adjust Colors/Contrast gives a version with the same pages', {}, async (sandbox) => {
  const pages = path.join(sandbox.workDir, 'pages.pdf');
  writeFileSync(pages, pdfWithPages(12));
  const { app } = await launchWithStandin(sandbox);
  const [original] = await handOver(sandbox, app, pages);
  await openTool(app, 'adjustContrast');

  await clickWhenReady(app, 'the Adjust button to be ready', '[data-testid="adjustContrast-submit"]');
  // Twelve pages rendered, transformed and rebuilt in the page: a slow machine takes a while.
  const [adjusted] = await openedFilesWhen(
    app,
    'the adjusted version in place of the original',
    (opened) => opened.length === 1 && opened[0].id !== original.id,
    { timeoutMs: 120000 },
  );
  const stored = await waitFor('the adjusted version stored', () => storedFile(app, adjusted.id));
  assert.deepEqual(stored, { name: 'pages.pdf', versionNumber: 2, pages: 12 });
});
