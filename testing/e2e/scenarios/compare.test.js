// Compare in the real shell: two handed-over PDFs are compared by words and by pixels
// (both run in workers, PDF.js on an offscreen canvas inside one), and each mode shows
// what changed: the changed word in the lists, marked on its page, and the changed page.
import assert from 'node:assert/strict';
import { writeFileSync } from 'node:fs';
import path from 'node:path';

import { App, runDirectly } from '../lib/app.js';
import { OPENED_FILES } from '../lib/open-files.js';
import { CLICK, OPEN_TOOL } from '../lib/page-actions.js';
import { scenario } from '../lib/scenario.js';
import { waitFor } from '../lib/wait.js';

/** A small PDF with one line of Helvetica text per page. */
function textPdf(lines) {
  const objects = ['<< /Type /Catalog /Pages 2 0 R >>', ''];
  const kids = [];
  for (const line of lines) {
    const stream = `BT /F1 18 Tf 72 700 Td (${line}) Tj ET`;
    const pageId = objects.length + 1;
    objects.push(
      `<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 ${pageId + 2} 0 R >> >> /Contents ${pageId + 1} 0 R >>`,
      `<< /Length ${stream.length} >>\nstream\n${stream}\nendstream`,
      '<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>',
    );
    kids.push(`${pageId} 0 R`);
  }
  objects[1] = `<< /Type /Pages /Kids [${kids.join(' ')}] /Count ${kids.length} >>`;
  let body = '%PDF-1.4\n';
  const offsets = objects.map((object, index) => {
    const offset = body.length;
    body += `${index + 1} 0 obj\n${object}\nendobj\n`;
    return offset;
  });
  const xref = body.length;
  body += `xref\n0 ${objects.length + 1}\n0000000000 65535 f \n`;
  for (const offset of offsets) body += `${String(offset).padStart(10, '0')} 00000 n \n`;
  body += `trailer\n<< /Size ${objects.length + 1} /Root 1 0 R >>\nstartxref\n${xref}\n%%EOF\n`;
  return body;
}

const SLOTS = `
  const value = (id) => document.querySelector('[data-testid="' + id + '"]')?.value ?? null;
  return [value('compare-base-slot'), value('compare-comparison-slot')];`;

const TEXT_VIEW = `
  const view = document.querySelector('[data-testid="compare-text-view"]');
  if (!view) return null;
  const list = (id) => [...view.querySelectorAll('[data-testid="' + id + '"] [data-testid="compare-change"] p:first-child')].map((p) => p.textContent);
  const panes = [...view.querySelectorAll('[data-testid="compare-pane"]')];
  return {
    deletions: list('compare-deletions'),
    additions: list('compare-additions'),
    highlightedPages: panes.map((pane) => [...pane.querySelectorAll('[data-compare-page]')]
      .filter((page) => page.querySelector('[data-testid="compare-highlight"]'))
      .map((page) => Number(page.dataset.comparePage))),
    renderedPages: panes.map((pane) => pane.querySelectorAll('[data-rendered="true"]').length),
  };`;

const PIXEL_VIEW = `
  const pages = [...document.querySelectorAll('[data-testid="compare-pixel-page"]')];
  if (pages.length === 0) return null;
  const loaded = pages.every((page) => [...page.querySelectorAll('img')].every((img) => img.complete && img.naturalWidth > 0));
  return { changed: pages.map((page) => Number(page.dataset.diffPixels) > 0), loaded };`;

scenario('two handed-over PDFs are compared by words and by pixels', {}, async (sandbox) => {
  const original = path.join(sandbox.root, 'original.pdf');
  const edited = path.join(sandbox.root, 'edited.pdf');
  writeFileSync(
    original,
    textPdf(['The quick brown fox jumps over the lazy dog.', 'Second page stays the same.']),
  );
  writeFileSync(
    edited,
    textPdf(['The quick red fox jumps over the lazy dog.', 'Second page stays the same.']),
  );

  const app = await App.launch(sandbox);
  await waitFor(
    'the server to be online',
    async () => (await app.inPage('return document.title;')) === 'Tarnwell PDF (stand-in)',
  );
  const handOver = await runDirectly(sandbox, [original, edited]);
  assert.equal(handOver.code, 0, handOver.output);
  await waitFor('both files in the workbench', async () => (await app.inPage(OPENED_FILES)).length === 2);

  await waitFor('the Compare tool to open', () => app.inPage(OPEN_TOOL, 'compare'));
  await waitFor('both slots to be filled', async () => {
    const [base, comparison] = await app.inPage(SLOTS);
    return base === 'original.pdf' && comparison === 'edited.pdf';
  });

  await waitFor('the Compare button to be ready', () => app.inPage(CLICK, '[data-testid="compare-run"]'));
  const text = await waitFor('the text comparison with its page images', async () => {
    const view = await app.inPage(TEXT_VIEW);
    return view && view.renderedPages.every((count) => count === 2) && view.deletions.length > 0
      ? view
      : null;
  });
  assert.deepEqual(text.deletions, ['brown']);
  assert.deepEqual(text.additions, ['red']);
  assert.deepEqual(text.highlightedPages, [[1], [1]]);
  const status = await app.inPage(
    `return document.querySelector('[data-testid="compare-status"]')?.dataset.status;`,
  );
  assert.equal(status, 'complete');

  await waitFor('the pixel mode', () =>
    app.inPage(CLICK, '[data-testid="compare-mode"] input[value="pixel"]'),
  );
  await waitFor('the Compare button to be ready again', () =>
    app.inPage(CLICK, '[data-testid="compare-run"]'),
  );
  const pixel = await waitFor('the pixel comparison with its images', async () => {
    const view = await app.inPage(PIXEL_VIEW);
    return view && view.loaded ? view : null;
  });
  assert.deepEqual(pixel.changed, [true, false]);
});
