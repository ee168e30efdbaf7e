// The page editor in the real shell: a 3-page PDF handed over by a second
// launch; its page 3 dragged before page 1 with the pointer, one page deleted
// and one turned; saved as a new version and downloaded; another engine reads
// two pages and the turn from the download folder, and the file's title and
// bookmarks pointing at the pages where they went.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { By } from 'selenium-webdriver';

import { App, runDirectly } from '../lib/app.js';
import { pageLinks } from '../lib/pdfText.js';
import { scenario } from '../lib/scenario.js';
import { waitFor } from '../lib/wait.js';

/**
 * A small PDF whose pages have the given sizes (no content; PDFium reads it as it is); with
 * `bookmarks`, titled and with a bookmark to each page, in order.
 */
function plainPdf(sizes, bookmarks = null) {
  const pages = sizes.length;
  const outline = pages + 3;
  const info = outline + pages + 1;
  // With bookmarks, the last page also links to the one before it, through a target of its own.
  const link = info + 1;
  const objects = [`<< /Type /Catalog /Pages 2 0 R${bookmarks ? ` /Outlines ${outline} 0 R` : ''} >>`];
  const kids = sizes.map((_, index) => `${index + 3} 0 R`).join(' ');
  objects.push(`<< /Type /Pages /Kids [${kids}] /Count ${pages} >>`);
  for (const [index, [width, height]] of sizes.entries()) {
    const annots = bookmarks && index === pages - 1 ? ` /Annots [${link} 0 R]` : '';
    objects.push(`<< /Type /Page /Parent 2 0 R /MediaBox [0 0 ${width} ${height}]${annots} >>`);
  }
  if (bookmarks) {
    objects.push(
      `<< /Type /Outlines /First ${outline + 1} 0 R /Last ${outline + pages} 0 R /Count ${pages} >>`,
    );
    bookmarks.forEach((title, index) => {
      const links = [
        index > 0 ? `/Prev ${outline + index} 0 R` : '',
        index < pages - 1 ? `/Next ${outline + index + 2} 0 R` : '',
      ].join(' ');
      objects.push(`<< /Title (${title}) /Parent ${outline} 0 R ${links} /Dest [${index + 3} 0 R /Fit] >>`);
    });
    objects.push('<< /Title (Quarterly report) >>');
    objects.push(
      `<< /Type /Annot /Subtype /Link /Rect [10 10 60 30] /A << /S /GoTo /D ${link + 1} 0 R >> >>`,
    );
    objects.push(`[${pages + 1} 0 R /Fit]`);
  }
  let body = '%PDF-1.7\n';
  const offsets = objects.map((object, index) => {
    const at = body.length;
    body += `${index + 1} 0 obj\n${object}\nendobj\n`;
    return at;
  });
  const xref = body.length;
  body += `xref\n0 ${objects.length + 1}\n0000000000 65535 f \n`;
  for (const offset of offsets) body += `${String(offset).padStart(10, '0')} 00000 n \n`;
  const infoEntry = bookmarks ? ` /Info ${info} 0 R` : '';
  body += `trailer\n<< /Size ${objects.length + 1} /Root 1 0 R${infoEntry} >>\nstartxref\n${xref}\n%%EOF\n`;
  return body;
}

/** The file's title and its bookmarks with the page each leads to (null: nowhere), as qpdf reads them. */
function titleAndBookmarks(file) {
  const title = /^Title:\s+(.*)$/m.exec(execFileSync('pdfinfo', [file], { encoding: 'utf8' }))?.[1] ?? null;
  const { outlines } = JSON.parse(
    execFileSync('qpdf', ['--json', '--json-key=outlines', file], { encoding: 'utf8' }),
  );
  return { title, bookmarks: outlines.map((item) => [item.title, item.destpageposfrom1]) };
}

// Readers disagree on whether a turned page's size is given turned; the smaller side comes first.
const sizeOf = (width, height) =>
  `${Math.round(Math.min(width, height))}x${Math.round(Math.max(width, height))}`;

/** Page sizes and turns of a PDF, as poppler's pdfinfo reads them, else pdf-lib. */
async function readPages(file) {
  try {
    const text = execFileSync('pdfinfo', ['-f', '1', '-l', '99', file], { encoding: 'utf8' });
    const sizes = [...text.matchAll(/^Page\s+\d+ size:\s+([\d.]+) x ([\d.]+)/gm)];
    const turns = [...text.matchAll(/^Page\s+\d+ rot:\s+(\d+)/gm)];
    return sizes.map((size, index) => `${sizeOf(Number(size[1]), Number(size[2]))}@${turns[index][1]}`);
  } catch (error) {
    if (error.code !== 'ENOENT') throw error;
  }
  const webModules = path.join(
    path.dirname(fileURLToPath(import.meta.url)),
    '..',
    '..',
    '..',
    'web',
    'package.json',
  );
  const { PDFDocument } = createRequire(webModules)('pdf-lib');
  const document = await PDFDocument.load(readFileSync(file));
  return document.getPages().map((page) => {
    const { width, height } = page.getSize();
    return `${sizeOf(width, height)}@${page.getRotation().angle}`;
  });
}

const TILES = `
  return Array.from(document.querySelectorAll('[data-page-id]'), (tile) =>
    tile.dataset.sourcePage + (tile.dataset.rotation !== '0' ? '@' + tile.dataset.rotation : ''));`;

const CLICK = `
  const target = document.querySelector(args[0]);
  if (!target) return false;
  target.click();
  return true;`;

scenario(
  'pages moved, deleted and turned in the page editor are saved and downloaded',
  {},
  async (sandbox) => {
    const downloads = path.join(sandbox.home, 'Downloads');
    mkdirSync(downloads, { recursive: true });
    writeFileSync(path.join(sandbox.configHome, 'user-dirs.dirs'), 'XDG_DOWNLOAD_DIR="$HOME/Downloads"\n');
    const source = path.join(sandbox.root, 'report.pdf');
    writeFileSync(
      source,
      plainPdf(
        [
          [612, 792],
          [595, 842],
          [300, 500],
        ],
        ['Summary', 'Figures', 'Appendix'],
      ),
    );

    const app = await App.launch(sandbox);
    await waitFor(
      'the server to be online',
      async () => (await app.inPage('return document.title;')) === 'Tarnwell PDF (stand-in)',
    );
    const second = await runDirectly(sandbox, [source]);
    assert.equal(second.code, 0, second.output);

    await waitFor('the Multi-Tool entry to open the page editor', () =>
      app.inPage(CLICK, '[data-tool-id="multiTool"] .vq-tool-button'),
    );
    assert.deepEqual(
      await waitFor('three page tiles', async () => {
        const tiles = await app.inPage(TILES);
        return tiles.length === 3 ? tiles : null;
      }),
      ['1', '2', '3'],
    );

    // The tiles' pictures arrive while the page editor settles; a drag started before
    // then can meet a handle WebKit finds not interactable.
    await waitFor('the three tiles to show their pictures', async () =>
      (await app.inPage(`return document.querySelectorAll('[data-page-id] img').length;`)) === 3
        ? true
        : null,
    );

    // Page 3 onto the left half of page 1, through real pointer events.
    const handle = (position) =>
      waitFor(`the drag handle of tile ${position}`, async () => {
        const [found] = await app.driver.findElements(
          By.css(`[data-page-id]:nth-child(${position}) .vq-pe-drag`),
        );
        return found ?? null;
      });
    const order = async () => (await app.inPage(TILES)).join(' ');
    // One drag, however busy the machine: the editor ends it where the pointer was let go,
    // even when the last moves, or the drag's start, had not been drawn by then.
    const third = await handle(3);
    const first = await handle(1);
    const firstRect = await first.getRect();
    await app.driver
      .actions({ async: true })
      .move({ origin: third })
      .press()
      .move({ origin: third, x: 15, y: 5, duration: 100 })
      .move({ origin: first, x: -Math.round(firstRect.width / 4), y: 0, duration: 300 })
      .release()
      .perform();
    await waitFor('page 3 to come first', async () => (await order()) === '3 1 2');

    // A tile's buttons are built when the pointer first comes over it.
    const tileAction = async (position, action) => {
      await app.driver
        .actions({ async: true })
        .move({ origin: await handle(position) })
        .perform();
      await waitFor(`the ${action} button of tile ${position}`, () =>
        app.inPage(CLICK, `[data-page-id]:nth-child(${position}) [data-action="${action}"]`),
      );
    };
    await tileAction(2, 'delete');
    await waitFor('page 1 to be gone', async () => (await app.inPage(TILES)).join(' ') === '3 2');
    await tileAction(1, 'rotateRight');
    await waitFor('page 3 to be turned', async () => (await app.inPage(TILES)).join(' ') === '3@90 2');

    assert.ok(await app.inPage(CLICK, '[data-tool="save"]'));
    await waitFor('the saved version in the editor', async () => {
      const clean = await app.inPage(
        `return !!document.querySelector('[data-testid="page-editor"]:not([data-dirty])');`,
      );
      return clean && (await app.inPage(TILES)).join(' ') === '1@90 2';
    });

    assert.ok(await app.inPage(CLICK, '[data-tool="download"]'));
    await waitFor('the download menu', () => app.inPage(CLICK, '[data-download="all"]'));
    const saved = path.join(downloads, 'report.pdf');
    await waitFor('the download to land', () => existsSync(saved));
    assert.deepEqual(
      await waitFor('the whole download', async () => {
        try {
          return await readPages(saved);
        } catch {
          return null;
        }
      }),
      ['300x500@90', '595x842@0'],
    );
    // What the file holds around its pages stays, pointed at where the pages went.
    assert.deepEqual(titleAndBookmarks(saved), {
      title: 'Quarterly report',
      bookmarks: [
        ['Summary', null],
        ['Figures', 2],
        ['Appendix', 1],
      ],
    });
    // Page 3, now first, still links to page 2, now second: the engine imported it before
    // the page it leads to, and dropped the link's target.
    assert.deepEqual(
      pageLinks(saved, 1).map((uri) => uri.replace(/&.*/, '')),
      ['#page=2'],
    );

    // Files downloaded together all land: WebKitGTK dropped a download when the page
    // began the next before the shell had taken the first over.
    for (const name of ['invoice.pdf', 'notes.pdf']) {
      const file = path.join(sandbox.root, name);
      writeFileSync(file, plainPdf([[612, 792]]));
      const handed = await runDirectly(sandbox, [file]);
      assert.equal(handed.code, 0, handed.output);
    }
    await waitFor('a track for each file', async () => (await app.inPage(TILES)).length === 4);
    assert.ok(await app.inPage(CLICK, '[data-tool="download"]'));
    await waitFor('the download menu', () => app.inPage(CLICK, '[data-download="all"]'));
    const together = ['report (1).pdf', 'invoice.pdf', 'notes.pdf'].map((name) => path.join(downloads, name));
    await waitFor('every file downloaded together to land', () => together.every((file) => existsSync(file)));
  },
);
