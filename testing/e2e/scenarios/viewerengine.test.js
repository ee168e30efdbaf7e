// The viewer's engine in the real shell: a handed-over PDF's page 1 is drawn by PDFium
// in its worker, with the wasm, the worker and a fallback font all served over the
// application's scheme (the page's Japanese line names a font it does not embed, so only
// the served fallback font can draw it); the page zooms and redraws sharper, a highlight
// saved with Ctrl+S lands in version 2, and zoomed far in the page is drawn in tiles.
import assert from 'node:assert/strict';
import { writeFileSync } from 'node:fs';
import path from 'node:path';

import { By, Key } from 'selenium-webdriver';

import { selectWordsScript, storedAnnotations, viewerWith } from '../lib/annotate.js';
import { CLICK } from '../lib/page-actions.js';
import { numberedPagesPdf, pdfFromObjects } from '../lib/small-pdf.js';
import { scenario } from '../lib/scenario.js';
import { waitFor } from '../lib/wait.js';
import { storedVersion } from '../lib/workbench.js';

const TEXT_MENU = '[data-testid="text-selection-menu"]';

/** Japanese (a CID font read through UCS-2 codes, not embedded) at the top, Helvetica below. */
function japanesePdf() {
  const content =
    'BT /FJ 48 Tf 72 640 Td <3042304430463048304A65E5672C8A9E> Tj ET ' +
    'BT /F1 24 Tf 72 200 Td (Engine drawn page) Tj ET';
  return pdfFromObjects([
    '<< /Type /Catalog /Pages 2 0 R >>',
    '<< /Type /Pages /Kids [3 0 R] /Count 1 >>',
    '<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R /Resources << /Font << /F1 5 0 R /FJ 6 0 R >> >> >>',
    `<< /Length ${content.length} >>\nstream\n${content}\nendstream`,
    '<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>',
    '<< /Type /Font /Subtype /Type0 /BaseFont /KozMinPro-Regular-UniJIS-UCS2-H /Encoding /UniJIS-UCS2-H /DescendantFonts [7 0 R] >>',
    '<< /Type /Font /Subtype /CIDFontType0 /BaseFont /KozMinPro-Regular /CIDSystemInfo << /Registry (Adobe) /Ordering (Japan1) /Supplement 4 >> /FontDescriptor 8 0 R /DW 1000 >>',
    '<< /Type /FontDescriptor /FontName /KozMinPro-Regular /Flags 4 /FontBBox [0 -200 1000 900] /ItalicAngle 0 /Ascent 880 /Descent -120 /CapHeight 740 /StemV 80 >>',
  ]);
}

/** Share of dark pixels in the top third of page 1's picture (the Japanese line), and its width. */
const TOP_INK = `
  const canvas = document.querySelector('.vq-page[data-page-index="0"] .vq-page-canvas-host[data-rendered] canvas');
  if (!canvas || canvas.style.visibility === 'hidden') return null;
  const height = Math.floor(canvas.height / 3);
  const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, height).data;
  let dark = 0;
  for (let offset = 0; offset < data.length; offset += 4) if (data[offset] < 100) dark += 1;
  return { ink: dark / (canvas.width * height), width: canvas.width };`;

scenario('the engine draws, zooms and saves a highlight in the shell', {}, async (sandbox) => {
  const app = await viewerWith(sandbox, 'japanese.pdf', japanesePdf());

  const first = await waitFor('page 1 drawn with the Japanese line', async () => {
    const drawn = await app.inPage(TOP_INK);
    return drawn && drawn.ink > 0.005 ? drawn : null;
  });
  // Nothing the page loaded came from beyond the application and its local server.
  const outside = await app.inPage(
    `return performance.getEntriesByType('resource').map((entry) => entry.name).filter((name) => !name.startsWith(location.origin) && !name.startsWith('http://127.0.0.1:'));`,
  );
  assert.deepEqual(outside, [], `requests outside the application: ${outside}`);

  const percent = () =>
    app.inPage(`return document.querySelector('[data-testid="viewer-zoom-percent"]')?.textContent ?? null;`);
  // The bars join once page 1 is on screen.
  const before = Number((await waitFor('the zoom shown', percent)).replace('%', ''));
  await app.driver.findElement(By.css('button[aria-label="Zoom in"]')).click();
  await waitFor('the pages zoomed in', async () => Number((await percent()).replace('%', '')) > before);
  await waitFor('page 1 drawn again at the new zoom', async () => {
    const drawn = await app.inPage(TOP_INK);
    return drawn && drawn.width > first.width && drawn.ink > 0.005;
  });

  await waitFor(
    'the words highlighted from their menu',
    async () =>
      (await app.inPage(selectWordsScript('Engine'))) &&
      app.inPage(
        `const button = document.querySelector('${TEXT_MENU} button[aria-label="Highlight"]'); button?.click(); return Boolean(button);`,
      ),
  );
  await waitFor('the highlight on the page', () =>
    app.inPage(`return Boolean(document.querySelector('.vq-page [data-tool="highlight"]'));`),
  );
  await app.driver.actions().keyDown(Key.CONTROL).sendKeys('s').keyUp(Key.CONTROL).perform();
  const saved = path.join(sandbox.root, 'saved.pdf');
  writeFileSync(saved, await storedVersion(app, 2));
  assert.deepEqual(
    storedAnnotations(saved).annotations.map(({ dict }) => dict?.['/Subtype']),
    ['/Highlight'],
  );

  // Far in, the part in view is drawn in tiles over a coarser picture of the whole page.
  await waitFor('tiles drawn over the zoomed-in page', async () => {
    const zoom = Number((await percent()).replace('%', ''));
    if (zoom < 300) {
      await app.inPage(`document.querySelector('button[aria-label="Zoom in"]').click();`);
      return false;
    }
    return app.inPage(`
      const tiles = [...document.querySelectorAll('.vq-page[data-page-index="0"] .vq-page-tiles canvas[data-drawn]')];
      return tiles.length > 0 && tiles.every((canvas) => canvas.width <= 773 && canvas.height <= 773);`);
  });
});

scenario('the thumbnails pane draws each page no larger than its place', {}, async (sandbox) => {
  const app = await viewerWith(sandbox, 'four.pdf', numberedPagesPdf(4));
  await waitFor('the Page thumbnails button', () =>
    app.inPage(CLICK, 'button[aria-label="Page thumbnails"]'),
  );
  // A picture wider than its place is memory for nothing.
  const sizes = await waitFor('the four thumbnails shown', () =>
    app.inPage(`
      const pictures = [...document.querySelectorAll('.vq-thumbnail canvas[data-drawn]')];
      if (pictures.length < 4) return null;
      return pictures.map((picture) => ({
        drawn: picture.width,
        place: Math.ceil(picture.clientWidth * window.devicePixelRatio),
      }));`),
  );
  for (const { drawn, place } of sizes)
    assert.ok(drawn <= place, `a thumbnail ${drawn} px wide for a ${place} px place`);
});

scenario(
  'the thumbnails pane of a long file draws the pages near its view and lets far ones go',
  {},
  async (sandbox) => {
    const app = await viewerWith(sandbox, 'long.pdf', numberedPagesPdf(400));
    await waitFor('the Page thumbnails button', () =>
      app.inPage(CLICK, 'button[aria-label="Page thumbnails"]'),
    );
    const PICTURES = `
    const places = [...document.querySelectorAll('.vq-thumbnail')];
    const drawn = places.flatMap((place, index) => (place.querySelector('canvas[data-drawn]') ? [index + 1] : []));
    return { places: places.length, drawn };`;
    const opened = await waitFor('the first thumbnails drawn', async () => {
      const pictures = await app.inPage(PICTURES);
      return pictures.drawn.includes(1) ? pictures : null;
    });
    assert.equal(opened.places, 400);
    // Four hundred pages drawn at once kept a worker busy and every picture in the page.
    assert.ok(opened.drawn.length < 60, `${opened.drawn.length} thumbnails drawn at the top`);

    // Down the pane a view at a time, as a reader drags it, to its end.
    await app.inPage(`
    const viewport = document.querySelector('.vq-viewer-sidebar .mantine-ScrollArea-viewport');
    return new Promise((done) => {
      const step = () => {
        viewport.scrollTop += viewport.clientHeight;
        if (viewport.scrollTop + viewport.clientHeight >= viewport.scrollHeight - 1) done();
        else setTimeout(step, 30);
      };
      step();
    });`);
    const end = await waitFor("the last page's thumbnail drawn", async () => {
      const pictures = await app.inPage(PICTURES);
      return pictures.drawn.includes(400) ? pictures : null;
    });
    assert.ok(!end.drawn.includes(1), "page 1's picture is still kept at the end of the pane");
    assert.ok(end.drawn.length < 80, `${end.drawn.length} thumbnails kept at the end`);
  },
);
