// The viewer in the real shell: a handed-over multi-page PDF shows its first page
// (PDFium and PDF.js workers, fonts and wasm served by the shell), the page field
// navigates, the zoom buttons zoom the pages, and search finds a word on a later page;
// double and triple clicks pick words and lines, a right-click the word under it,
// select-all copies every page, and pan
// mode drags the pages.
import assert from 'node:assert/strict';
import { writeFileSync } from 'node:fs';
import path from 'node:path';

import { By, Key } from 'selenium-webdriver';

import { App, runDirectly } from '../lib/app.js';
import { scenario } from '../lib/scenario.js';
import { waitFor } from '../lib/wait.js';

/**
 * A small PDF of Helvetica text, one entry per page (a text, or several texts for several
 * lines), written by hand so the run makes it; `sizes` gives pages by index a size other
 * than US Letter, and `count` a page count other than the pages it holds (a damaged file).
 */
function textPdf(lines, sizes = {}, count = lines.length) {
  const objects = [
    '<< /Type /Catalog /Pages 2 0 R >>',
    null,
    '<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>',
  ];
  const kids = [];
  for (const [page, line] of lines.entries()) {
    const [width, height] = sizes[page] ?? [612, 792];
    const rows = [line].flat().map((row, index) => `${index ? '0 -40 Td ' : ''}(${row}) Tj`);
    const stream = `BT /F1 24 Tf 72 700 Td ${rows.join(' ')} ET`;
    objects.push(`<< /Length ${stream.length} >>\nstream\n${stream}\nendstream`);
    const contents = objects.length;
    objects.push(
      `<< /Type /Page /Parent 2 0 R /MediaBox [0 0 ${width} ${height}] /Resources << /Font << /F1 3 0 R >> >> /Contents ${contents} 0 R >>`,
    );
    kids.push(`${objects.length} 0 R`);
  }
  objects[1] = `<< /Type /Pages /Kids [${kids.join(' ')}] /Count ${count} >>`;
  let body = '%PDF-1.4\n';
  const offsets = [];
  objects.forEach((object, index) => {
    offsets.push(body.length);
    body += `${index + 1} 0 obj\n${object}\nendobj\n`;
  });
  const xref = body.length;
  body += `xref\n0 ${objects.length + 1}\n0000000000 65535 f \n`;
  body += offsets.map((offset) => `${String(offset).padStart(10, '0')} 00000 n \n`).join('');
  body += `trailer\n<< /Size ${objects.length + 1} /Root 1 0 R >>\nstartxref\n${xref}\n%%EOF\n`;
  return Buffer.from(body, 'latin1');
}

const PAGE_FIELD = 'input[aria-label="Page number"]';

/** Starts the application, then hands it `bytes` as `name` from a second launch, as a file manager does. */
async function handOver(sandbox, name, bytes) {
  const file = path.join(sandbox.root, name);
  writeFileSync(file, bytes);
  const app = await App.launch(sandbox);
  const second = await runDirectly(sandbox, [file], { cwd: sandbox.workDir });
  assert.deepEqual([second.code, second.signal], [0, null], `second launch: ${second.output}`);
  return app;
}

scenario('a handed-over PDF opens in the viewer, navigates, zooms and searches', {}, async (sandbox) => {
  const app = await handOver(
    sandbox,
    'chapters.pdf',
    textPdf(['Chapter one', 'Chapter two', 'Chapter three', 'Chapter four', 'The needle page']),
  );

  // Page 1 drawn: its canvas holds dark pixels of the text.
  await waitFor('page 1 drawn with its text', () =>
    app.inPage(`
      const canvas = document.querySelector('.vq-page[data-page-index="0"] .vq-page-canvas-host[data-rendered] canvas');
      if (!canvas) return false;
      const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
      for (let offset = 0; offset < data.length; offset += 4) if (data[offset] < 100) return true;
      return false;`),
  );
  // The navigation bar joins once page 1 is on screen.
  assert.equal(
    await waitFor('the page count shown', () =>
      app.inPage(`return document.querySelector('[data-testid="viewer-page-count"]')?.textContent;`),
    ),
    '/ 5',
  );

  const field = await app.driver.findElement(By.css(PAGE_FIELD));
  const typed = await field.getAttribute('value');
  await field.sendKeys(Key.BACK_SPACE.repeat(typed.length), '3', Key.ENTER);
  await waitFor(
    'page 3 in view',
    async () =>
      (await app.inPage(`return document.querySelector('${PAGE_FIELD}').value;`)) === '3' &&
      (await app.inPage(
        `return Boolean(document.querySelector('.vq-page[data-page-index="2"] [data-rendered]'));`,
      )),
  );

  const percent = () =>
    app.inPage(`return document.querySelector('[data-testid="viewer-zoom-percent"]').textContent;`);
  const before = Number((await percent()).replace('%', ''));
  await app.driver.findElement(By.css('button[aria-label="Zoom in"]')).click();
  await waitFor('the pages zoomed in', async () => Number((await percent()).replace('%', '')) > before);
  // The page's own zoom changed, not the web view's.
  assert.equal(await app.inPage('return window.visualViewport ? window.visualViewport.scale : 1;'), 1);
  // The slider's Home key takes the zoom to its least, 20 %, also with the pointer over the
  // pages, where Home would otherwise go to page 1.
  const pageWidth = () =>
    app.inPage(`return document.querySelector('.vq-page[data-page-index="2"]').offsetWidth;`);
  const wide = await pageWidth();
  await app.driver
    .actions()
    .move({ origin: await app.driver.findElement(By.css('[data-testid="viewer-scroller"]')) })
    .perform();
  await app.inPage(`document.querySelector('[role="slider"][aria-label="Zoom"]').focus();`);
  await app.driver.actions().sendKeys(Key.HOME).perform();
  await waitFor(
    'the slider’s least zoom',
    async () => (await percent()) === '20%' && (await pageWidth()) < wide,
  );

  await app.driver.findElement(By.css('button[aria-label="Search"]')).click();
  const search = await app.driver.findElement(By.css('input[aria-label="Search in document"]'));
  await search.sendKeys('needle');
  await waitFor(
    'one hit found on page 5',
    async () =>
      (await app.inPage(
        `return document.querySelector('[data-testid="viewer-search-count"]')?.textContent;`,
      )) === 'of 1' && (await app.inPage(`return document.querySelector('${PAGE_FIELD}').value;`)) === '5',
  );
});

scenario(
  'a long PDF opens on page 1 and lays out and draws a later page at its own size, a missing page left blank',
  {},
  async (sandbox) => {
    // Page 70 lies on its side, well past the pages the open itself reads. The file is
    // damaged: its page tree counts a page it does not hold, which is left blank.
    const pages = Array.from({ length: 120 }, (_, index) => `Page ${index + 1}`);
    const app = await handOver(sandbox, 'book.pdf', textPdf(pages, { 69: [792, 612] }, 121));
    await waitFor('page 1 drawn', () =>
      app.inPage(`return Boolean(document.querySelector('.vq-page[data-page-index="0"] [data-rendered]'));`),
    );
    assert.equal(
      await waitFor('the page count shown', () =>
        app.inPage(`return document.querySelector('[data-testid="viewer-page-count"]')?.textContent;`),
      ),
      '/ 121',
    );
    const field = await app.driver.findElement(By.css(PAGE_FIELD));
    const typed = await field.getAttribute('value');
    await field.sendKeys(Key.BACK_SPACE.repeat(typed.length), '70', Key.ENTER);
    // The box and its picture both lie on their side.
    const [box, picture] = await waitFor('page 70 drawn', () =>
      app.inPage(`
        const page = document.querySelector('.vq-page[data-page-index="69"]');
        const canvas = page?.querySelector('[data-rendered] canvas');
        return canvas ? [page.offsetWidth / page.offsetHeight, canvas.width / canvas.height] : null;`),
    );
    assert.ok(Math.abs(box - 792 / 612) < 0.01, `page 70's box: ${box}`);
    assert.ok(Math.abs(picture - 792 / 612) < 0.05, `page 70's picture: ${picture}`);
    // The page the file lacks keeps its place and is drawn blank; page 120 beside it is drawn.
    const again = await app.driver.findElement(By.css(PAGE_FIELD));
    await again.sendKeys(Key.BACK_SPACE.repeat(2), '121', Key.ENTER);
    const inked = await waitFor('pages 120 and 121 drawn', () =>
      app.inPage(`
        const ink = (index) => {
          const canvas = document.querySelector('.vq-page[data-page-index="' + index + '"] [data-rendered] canvas');
          if (!canvas) return null;
          const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
          for (let offset = 0; offset < data.length; offset += 4) if (data[offset + 3] > 0 && data[offset] < 100) return true;
          return false;
        };
        const drawn = [ink(119), ink(120)];
        return drawn.includes(null) ? null : drawn;`),
    );
    assert.deepEqual(inked, [true, false], 'page 120 has its text, the missing page nothing');
  },
);

/** Where character `index` of the page-1 text run `run` is, in window pixels. */
const charPoint = (run, index) => `
  const span = [...document.querySelectorAll('.vq-page[data-page-index="0"] .textLayer span')].find(
    (element) => element.textContent === ${JSON.stringify(run)});
  if (!span || !span.firstChild) return null;
  const range = document.createRange();
  range.setStart(span.firstChild, ${index});
  range.setEnd(span.firstChild, ${index + 1});
  const box = range.getBoundingClientRect();
  return { x: Math.round(box.left + box.width / 2), y: Math.round(box.top + box.height / 2) };`;

scenario(
  'double and triple clicks pick words and lines; select-all copies every page',
  {},
  async (sandbox) => {
    const line = 'foo_bar2, baz qux';
    const rest = Array.from({ length: 11 }, (_, index) => `Page ${index + 2}`);
    const app = await handOver(sandbox, 'words.pdf', textPdf([[line, 'other line'], ...rest]));
    await waitFor('page 1’s text laid out', () => app.inPage(charPoint(line, 0)));

    const selected = () => app.inPage('return window.getSelection().toString();');
    const at = async (index) => {
      const { x, y } = await app.inPage(charPoint(line, index));
      return app.driver.actions().move({ origin: 'viewport', x, y });
    };
    // The driver sends a double-click as clicks a round trip apart; on a loaded machine they
    // may come further apart than the desktop's double-click time and pick nothing. The
    // clicks are then sent again, once the last ones are long enough ago to count alone.
    const pick = async (what, index, clicks, expected) => {
      let lastTry = 0;
      await waitFor(
        what,
        async () => {
          if ((await selected()) === expected) return true;
          if (Date.now() - lastTry > 3000) {
            await app.inPage('window.getSelection().removeAllRanges();');
            await clicks(await at(index)).perform();
            lastTry = Date.now();
          }
          return false;
        },
        { timeoutMs: 30000 },
      );
    };
    for (const [index, expected] of [
      [10, 'baz'],
      [8, ','],
      [1, 'foo_bar2'],
    ]) {
      await pick(`a double-click picking “${expected}”`, index, (move) => move.doubleClick(), expected);
    }
    // The click after a double-click takes the line, not the whole page.
    await pick('the line picked', 14, (move) => move.doubleClick().click(), line);

    // Select-all reaches the pages not on screen; the copy holds one line per line.
    await app.inPage(`
    window.copies = [];
    window.addEventListener('copy', (event) => window.copies.push(event.clipboardData.getData('text/plain')));
    document.activeElement?.blur();`);
    await app.driver.actions().keyDown(Key.CONTROL).sendKeys('a').keyUp(Key.CONTROL).perform();
    const copied = await waitFor('every page copied', async () => {
      await app.driver.actions().keyDown(Key.CONTROL).sendKeys('c').keyUp(Key.CONTROL).perform();
      const last = await app.inPage('return window.copies[window.copies.length - 1] || "";');
      return last.includes('Page 12') && last;
    });
    assert.deepEqual(copied.split('\n').slice(0, 3), [line, 'other line', 'Page 2']);

    // Pan mode: a drag upwards over the pages scrolls them down and selects nothing.
    await app.inPage('window.getSelection().removeAllRanges();');
    await app.driver.findElement(By.css('.vq-viewer-bar button[aria-label="Pan"]')).click();
    await waitFor('pan mode on', () =>
      app.inPage(
        `return document.querySelector('[data-testid="viewer-scroller"]').dataset.panning === 'true';`,
      ),
    );
    const scrolled = () =>
      app.inPage(`return document.querySelector('[data-testid="viewer-scroller"]').scrollTop;`);
    const before = await scrolled();
    const scroller = await app.driver.findElement(By.css('[data-testid="viewer-scroller"]'));
    await app.driver
      .actions()
      .move({ origin: scroller, x: 0, y: 150 })
      .press()
      .move({ origin: scroller, x: 0, y: 50 })
      .move({ origin: scroller, x: 0, y: -50 })
      .move({ origin: scroller, x: 0, y: -150 })
      .release()
      .perform();
    await waitFor('the pages dragged', async () => (await scrolled()) > before + 200);
    assert.equal(await selected(), '');
    await app.driver.findElement(By.css('.vq-viewer-bar button[aria-label="Pan"]')).click();
    await waitFor('pan mode off', () =>
      app.inPage(`return !document.querySelector('[data-testid="viewer-scroller"]').dataset.panning;`),
    );

    // Last, as the driver takes no presses after a right-click: with nothing selected it
    // picks the word under the pointer and offers its menu.
    await app.inPage(`document.querySelector('[data-testid="viewer-scroller"]').scrollTop = 0;`);
    await waitFor(
      'page 1’s first line back in view',
      async () => (await app.inPage(charPoint(line, 15)))?.y > 60,
    );
    await app.inPage('window.getSelection().removeAllRanges();');
    await (await at(15)).contextClick().perform();
    await waitFor(
      'the right-clicked word picked, with its menu',
      async () =>
        (await selected()) === 'qux' &&
        app.inPage(`return Boolean(document.querySelector('[data-testid="text-selection-menu"]'));`),
    );
  },
);
