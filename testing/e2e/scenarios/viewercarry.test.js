// The view carried over a tool's new version in the real shell: a reader zoomed in and 40 %
// down page 7 of twelve runs Adjust page size, whose result (from the stand-in) has pages
// half as tall again; the new version shows page 7 at the same zoom, 40 % down it.
import assert from 'node:assert/strict';
import { writeFileSync } from 'node:fs';
import path from 'node:path';

import { scenario } from '../lib/scenario.js';
import { pdfFromObjects } from '../lib/small-pdf.js';
import { waitFor } from '../lib/wait.js';
import { clickWhenReady, handOver, launchWithStandin, openTool } from './toolSupport.js';

/** Twelve pages of `height` points, each saying its number. */
function numberedPdf(height) {
  const count = 12;
  const pages = Array.from({ length: count }, (_, index) => index + 1);
  const text = (n) => `BT /F1 20 Tf 72 ${height - 100} Td (Page ${n}) Tj ET`;
  return pdfFromObjects([
    '<< /Type /Catalog /Pages 2 0 R >>',
    `<< /Type /Pages /Kids [${pages.map((n) => `${2 + 2 * n} 0 R`).join(' ')}] /Count ${count} >>`,
    '<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>',
    ...pages.flatMap((n) => [
      `<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 ${height}] /Resources << /Font << /F1 3 0 R >> >> /Contents ${3 + 2 * n} 0 R >>`,
      `<< /Length ${text(n).length} >>\nstream\n${text(n)}\nendstream`,
    ]),
  ]);
}

/** The page the view's top lies in, how far down it (share of its height), its height, and the zoom. */
const VIEW_TOP = `
  const scroller = document.querySelector('[data-testid="viewer-scroller"]');
  if (!scroller) return null;
  const top = scroller.getBoundingClientRect().top;
  const zoom = document.querySelector('[data-testid="viewer-zoom-percent"]')?.textContent ?? null;
  for (const box of document.querySelectorAll('.vq-page[data-page-index]')) {
    const rect = box.getBoundingClientRect();
    if (rect.top <= top && rect.bottom > top)
      return { index: Number(box.dataset.pageIndex), share: (top - rect.top) / rect.height, height: rect.height, zoom };
  }
  return null;`;

scenario('a tool making the pages taller keeps the reader on page 7, as far down it', {}, async (sandbox) => {
  const file = path.join(sandbox.workDir, 'report.pdf');
  writeFileSync(file, numberedPdf(792));
  const { app } = await launchWithStandin(sandbox, {
    replies: {
      '/api/v1/general/scale-pages': [
        {
          kind: 'bytes',
          base64: numberedPdf(1188).toString('base64'),
          type: 'application/pdf',
          name: 'report.pdf',
        },
      ],
    },
  });
  await handOver(sandbox, app, file);
  await waitFor(
    'page 1 drawn',
    () =>
      app.inPage(`return Boolean(document.querySelector('.vq-page[data-page-index="0"] [data-rendered]'));`),
    { timeoutMs: 60000 },
  );
  await openTool(app, 'scalePages');
  await clickWhenReady(app, 'the zoom-in button', 'button[aria-label="Zoom in"]');

  // 40 % down page 7, set again until the page is laid out where it is asked for.
  const before = await waitFor('the view 40 % down page 7', async () => {
    const view = await app.inPage(VIEW_TOP);
    if (view?.index === 6 && Math.abs(view.share - 0.4) < 0.01) return view;
    await app.inPage(`
      const scroller = document.querySelector('[data-testid="viewer-scroller"]');
      const box = document.querySelector('.vq-page[data-page-index="6"]');
      if (box) scroller.scrollTop += box.getBoundingClientRect().top - scroller.getBoundingClientRect().top + 0.4 * box.offsetHeight;
      else scroller.scrollTop = scroller.scrollHeight * 0.53;`);
    return null;
  });

  await clickWhenReady(app, 'the Adjust page size button', '[data-testid="scalePages-submit"]');
  const after = await waitFor('the taller version shown', async () => {
    const view = await app.inPage(VIEW_TOP);
    return view && Math.abs(view.height - before.height * 1.5) < 2 ? view : null;
  });
  assert.equal(after.index, 6, 'still page 7');
  assert.ok(Math.abs(after.share - before.share) < 0.01, `40 % down it: ${after.share}`);
  assert.equal(after.zoom, before.zoom, 'at the same zoom');
});
