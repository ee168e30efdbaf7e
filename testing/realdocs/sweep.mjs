// Walks real PDFs that nobody here made through the real application, as a user meets
// them: each file handed over to a fresh window, page 1 and the last page drawn, the page
// count, a word found by search, the bookmarks, the page editor's tiles, the file
// editor's card and an edit saved by the text editor. Not a CI check: it downloads Debian's documentation packages at run time
// (into /tmp, never committed) and takes long. See README.md beside it.
//
// usage (from the repository root, after ./scripts/build.sh ci):
//   testing/e2e/lib/own-desktop.sh node testing/realdocs/sweep.mjs [--files N] [--load] [--out FILE]
import { execFileSync, spawn } from 'node:child_process';
import {
  copyFileSync,
  existsSync,
  mkdirSync,
  readFileSync,
  readdirSync,
  statSync,
  writeFileSync,
} from 'node:fs';
import { availableParallelism, loadavg } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { createRequire } from 'node:module';
import { parseArgs } from 'node:util';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '..', '..');
process.env.VQ_E2E_APP ??= path.join(root, 'build/ci/shell/app/vasten-quire');
process.env.VQ_E2E_STANDIN ??= path.join(root, 'build/ci/testing/standin-server/vq_standin_server');

// The journeys' own WebDriver client, from their folder's packages.
const { By, Key } = createRequire(path.join(root, 'testing/e2e/package.json'))('selenium-webdriver');
const { runDirectly } = await import('../e2e/lib/app.js');
const { launchWithDownloads } = await import('../e2e/lib/downloads.js');
const { OPEN_TOOL } = await import('../e2e/lib/page-actions.js');
const { downloaded, EDITOR_STATE } = await import('../e2e/lib/text-editor.js');
const { pageLinks } = await import('../e2e/lib/pdfText.js');
const { Sandbox } = await import('../e2e/lib/sandbox.js');
const { killAllWithMarker } = await import('../e2e/lib/processes.js');
const { waitFor } = await import('../e2e/lib/wait.js');

const { values: options } = parseArgs({
  options: {
    files: { type: 'string', default: '50' },
    load: { type: 'boolean', default: false },
    out: { type: 'string', default: '/tmp/realdocs/sweep.json' },
    only: { type: 'string' },
    packages: { type: 'string' },
    offset: { type: 'string', default: '0' },
  },
});

// Documentation packages with many kinds of PDF: TeX manuals (outlines, forms, attached
// sources, hundreds of pages), Asymptote's and gnuplot's (vector figures), Metapost's.
// `--packages a,b` walks others instead (right-to-left scripts, Cyrillic, CJK, other
// writers than TeX), each set in a folder of its own so their samples stay apart.
const DEFAULT_PACKAGES = [
  'texlive-latex-recommended-doc',
  'asymptote-doc',
  'gnuplot-doc',
  'texlive-fonts-recommended-doc',
  'texlive-humanities-doc',
  'texlive-metapost-doc',
];
const PACKAGES = options.packages ? options.packages.split(',').filter(Boolean) : DEFAULT_PACKAGES;
const WORK = options.packages ? `/tmp/realdocs-${PACKAGES.join('+')}` : '/tmp/realdocs';
const STEP_LIMIT_MS = 90000;

function run(command, args, extra = {}) {
  return execFileSync(command, args, {
    encoding: 'latin1',
    maxBuffer: 256 << 20,
    // Poppler's warnings about the files' faults would bury the sweep's own lines.
    stdio: ['ignore', 'pipe', 'ignore'],
    ...extra,
  });
}

function fetchPdfs() {
  const debs = path.join(WORK, 'debs');
  const tree = path.join(WORK, 'tree');
  mkdirSync(debs, { recursive: true });
  for (const name of PACKAGES) {
    if (readdirSync(debs).some((file) => file.startsWith(`${name}_`))) continue;
    run('apt-get', ['download', name], { cwd: debs, stdio: 'ignore' });
  }
  if (!existsSync(tree)) {
    for (const file of readdirSync(debs)) run('dpkg-deb', ['-x', path.join(debs, file), tree]);
  }
  return run('find', [tree, '-name', '*.pdf', '-type', 'f']).split('\n').filter(Boolean).sort();
}

/** What poppler and MuPDF say of a file: the facts the application must agree with. */
function facts(file) {
  let info;
  try {
    info = run('pdfinfo', [file], { stdio: ['ignore', 'pipe', 'ignore'] });
  } catch {
    return null;
  }
  const field = (name) => new RegExp(`^${name}:\\s*(.*)$`, 'm').exec(info)?.[1]?.trim() ?? '';
  const pages = Number(field('Pages'));
  let attachments = 0;
  try {
    attachments = Number(/^(\d+) embedded files/m.exec(run('pdfdetach', ['-list', file]))?.[1] ?? 0);
  } catch {
    // None readable.
  }
  return {
    pages,
    bytes: statSync(file).size,
    form: field('Form'),
    encrypted: field('Encrypted').startsWith('yes'),
    outline: bookmarks(file).length,
    attachments,
  };
}

/** A word of page `page` (1-based) poppler reads, and how many times it is in the whole text. */
/** Waits until the page shows at least one element matching `selector`; answers how many. */
function countShown(app, what, selector) {
  return waitFor(
    what,
    async () => {
      const count = await app.inPage(`return document.querySelectorAll(${JSON.stringify(selector)}).length;`);
      return count > 0 ? count : null;
    },
    { timeoutMs: STEP_LIMIT_MS },
  );
}

function searchWord(file, pages) {
  const pick = (page) => {
    const text = run('pdftotext', ['-f', String(page), '-l', String(page), file, '-']);
    const words = [...text.matchAll(/(?<![\w-])[A-Za-z]{6,12}(?![\w-])/g)].map((m) => m[0]);
    // A rarer word says more than "function": the least frequent on the page, lower case.
    const counts = new Map();
    for (const word of words) counts.set(word, (counts.get(word) ?? 0) + 1);
    return [...counts.keys()]
      .filter((word) => /^[a-z]+$/.test(word))
      .sort((a, b) => counts.get(a) - counts.get(b))[0];
  };
  for (const page of [Math.ceil(pages / 2), pages, 1]) {
    const word = pick(page);
    if (!word) continue;
    const whole = run('pdftotext', [file, '-']).toLowerCase();
    const expected = whole.split(word).length - 1;
    return { word, page, expected };
  }
  return null;
}

/** Page `page` of `file` as poppler draws it, grey, one byte per pixel. */
function greyPage(file, page, resolution) {
  const ppm = execFileSync(
    'pdftoppm',
    ['-f', String(page), '-l', String(page), '-r', String(resolution), '-gray', file],
    { stdio: ['ignore', 'pipe', 'ignore'], maxBuffer: 64 << 20 },
  );
  // PGM: header of three lines, then the pixels.
  let at = 0;
  for (let lines = 0; lines < 3; at += 1) if (ppm[at] === 0x0a) lines += 1;
  return ppm.subarray(at);
}

/** Whether poppler draws ink on page `page` (some last pages are blank). */
function hasInk(file, page) {
  return greyPage(file, page, 12).some((pixel) => pixel < 200);
}

// Reading the facts of a few hundred files takes minutes on a busy machine: kept between runs.
function allFacts(all) {
  const cacheFile = path.join(WORK, 'facts.json');
  const cache = existsSync(cacheFile) ? JSON.parse(readFileSync(cacheFile, 'utf8')) : {};
  for (const file of all) if (!(file in cache)) cache[file] = facts(file);
  writeFileSync(cacheFile, JSON.stringify(cache));
  return all.map((file) => ({ file, facts: cache[file] }));
}

/**
 * Files of every kind, then a spread over the sizes. `offset` (1 or more) shifts the spread off
 * an earlier run's picks and leaves out the kinds, which that run walked already.
 */
function pickSample(all, count, offset = 0) {
  const known = allFacts(all).filter((entry) => entry.facts?.pages > 0);
  const chosen = new Set();
  const take = (filter, n) => {
    for (const entry of known.filter(filter).slice(0, n)) chosen.add(entry);
  };
  const bySize = [...known].sort((a, b) => a.facts.bytes - b.facts.bytes);
  if (offset > 0) {
    const step = Math.max(1, Math.floor(bySize.length / count));
    for (let index = offset % step; chosen.size < count && index < bySize.length; index += step)
      chosen.add(bySize[index]);
    return [...chosen];
  }
  take((e) => e.facts.form !== 'none' && e.facts.form !== '', 3);
  take((e) => e.facts.attachments > 0, 3);
  take((e) => e.facts.encrypted, 3);
  for (const entry of [...bySize].sort((a, b) => b.facts.pages - a.facts.pages).slice(0, 5))
    chosen.add(entry);
  for (const entry of bySize.slice(-4)) chosen.add(entry);
  for (const entry of bySize.slice(0, 4)) chosen.add(entry);
  // The rest spread evenly over the sizes.
  const step = Math.max(1, Math.floor(bySize.length / Math.max(1, count - chosen.size)));
  for (let index = 0; chosen.size < count && index < bySize.length; index += step) chosen.add(bySize[index]);
  return [...chosen].slice(0, count);
}

const CONSOLE_HOOK = `
  if (!window.__sweepConsole) {
    const seen = (window.__sweepConsole = []);
    for (const level of ['error', 'warn']) {
      const original = console[level].bind(console);
      console[level] = (...parts) => {
        seen.push(level + ': ' + parts.map((part) => (part instanceof Error ? part.stack || part.message : typeof part === 'object' ? (() => { try { return JSON.stringify(part); } catch { return String(part); } })() : String(part))).join(' ').slice(0, 600));
        original(...parts);
      };
    }
    window.addEventListener('error', (event) => seen.push('uncaught: ' + (event.error?.stack || event.message)));
    window.addEventListener('unhandledrejection', (event) => seen.push('unhandled rejection: ' + (event.reason?.stack || event.reason)));
  }`;

const PAGE_INK = `
  const [index, needInk] = args;
  const canvas = document.querySelector('.vq-page[data-page-index="' + index + '"] .vq-page-canvas-host[data-rendered] canvas');
  if (!canvas || canvas.width === 0) return false;
  if (!needInk) return true;
  const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
  for (let offset = 0; offset < data.length; offset += 16) if (data[offset] < 200 || data[offset + 1] < 200 || data[offset + 2] < 200) return true;
  return false;`;

const CLICK = `
  const [selector, text] = args;
  const target = [...document.querySelectorAll(selector)].find((element) => !text || element.textContent.includes(text));
  if (!target || target.disabled) return false;
  target.click();
  return true;`;

const TEXT = `return document.querySelector(args[0])?.textContent ?? null;`;

async function step(record, name, work) {
  const started = Date.now();
  try {
    const detail = await work();
    record.steps[name] = {
      ok: true,
      ms: Date.now() - started,
      ...(detail && typeof detail === 'object' ? detail : {}),
    };
  } catch (error) {
    record.steps[name] = {
      ok: false,
      ms: Date.now() - started,
      // WebDriver's errors may open with a blank line; their name says what kind they are.
      error: `${error?.name && error.name !== 'Error' ? `${error.name}: ` : ''}${
        String(error?.message ?? error)
          .split('\n')
          .find((line) => line.trim()) ?? ''
      }`.slice(0, 400),
    };
  }
  return record.steps[name].ok;
}

// Each file's shell log and WebDriver log (which holds the application's own output) are
// kept beside the results, so that a failing step can be explained after the sandbox is gone.
const logsDir = `${options.out.replace(/\.json$/, '')}.logs`;

function keepLogs(sandbox, index, file) {
  const prefix = path.join(logsDir, `${String(index + 1).padStart(2, '0')}-${path.basename(file, '.pdf')}`);
  const kept = [];
  const keep = (from, suffix) => {
    if (!existsSync(from)) return;
    copyFileSync(from, `${prefix}.${suffix}`);
    kept.push(path.basename(`${prefix}.${suffix}`));
  };
  keep(sandbox.shellLogFile, 'shell.log');
  for (const name of readdirSync(sandbox.stateDir).filter((n) => n.startsWith('webdriver-')))
    keep(path.join(sandbox.stateDir, name), name);
  return kept;
}

async function sweepOne(entry, index) {
  const { file, facts: known } = entry;
  const record = { file: path.relative(WORK, file), ...known, load: loadavg()[0], steps: {} };
  const sandbox = new Sandbox();
  const fixtures = path.join(sandbox.stateDir, 'fixtures.json');
  writeFileSync(fixtures, '{}');
  let app;
  let downloads;
  try {
    const launched = await step(record, 'launch', async () => {
      ({ app, downloads } = await launchWithDownloads(sandbox, {
        env: { VQ_STANDIN_FIXTURES: fixtures },
      }));
      await app.inPage(CONSOLE_HOOK);
    });
    if (!launched) return record;
    // Asked of poppler once, before the clock starts: asked in every check it made the time
    // to page 1 include a pdftoppm run per check.
    const firstInk = hasInk(file, 1);
    const handedAt = Date.now();
    await step(record, 'handover', async () => {
      const second = await runDirectly(sandbox, [file]);
      if (second.code !== 0) throw new Error(`second launch ended ${second.code}: ${second.output}`);
    });
    const drawn = await step(record, 'page1', async () => {
      await waitFor('page 1 drawn with ink', () => app.inPage(PAGE_INK, 0, firstInk), {
        timeoutMs: STEP_LIMIT_MS,
      });
      return { sinceHandover: Date.now() - handedAt };
    });
    if (drawn) record.timeToPage1 = record.steps.page1.sinceHandover;
    await step(record, 'pageCount', async () => {
      const shown = await waitFor('the page count', () =>
        app.inPage(TEXT, '[data-testid="viewer-page-count"]'),
      );
      if (shown.trim() !== `/ ${known.pages}`)
        throw new Error(`shows "${shown}", poppler reads ${known.pages} pages`);
    });
    if (known.pages > 1) {
      await step(record, 'lastPage', async () => {
        await waitFor('the page field', () =>
          app.inPage(
            `
            const field = document.querySelector('input[aria-label="Page number"]');
            if (!field) return false;
            const setter = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set;
            field.focus();
            setter.call(field, String(args[0]));
            field.dispatchEvent(new Event('input', { bubbles: true }));
            field.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true }));
            return true;`,
            known.pages,
          ),
        );
        const ink = hasInk(file, known.pages);
        await waitFor(`page ${known.pages} drawn`, () => app.inPage(PAGE_INK, known.pages - 1, ink), {
          timeoutMs: STEP_LIMIT_MS,
        });
      });
    }
    const wanted = searchWord(file, known.pages);
    if (wanted) {
      record.search = wanted;
      await step(record, 'search', async () => {
        await waitFor('the search button', () => app.inPage(CLICK, 'button[aria-label="Search"]'));
        await waitFor('the search field', () =>
          app.inPage(
            `
            const field = document.querySelector('input[aria-label="Search in document"]');
            if (!field) return false;
            const setter = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set;
            setter.call(field, args[0]);
            field.dispatchEvent(new Event('input', { bubbles: true }));
            return true;`,
            wanted.word,
          ),
        );
        let last = 'nothing';
        const count = await waitFor(
          `a hit for "${wanted.word}"`,
          async () => {
            const text = await app.inPage(TEXT, '[data-testid="viewer-search-count"]');
            const running = await app.inPage(
              `return Boolean(document.querySelector('[role="status"][aria-label="Searching"]'));`,
            );
            const found = /of (\d+)/.exec(text ?? '');
            last = `"${text}"${running ? ' (still searching)' : ''}`;
            return !running && found && Number(found[1]) > 0 ? Number(found[1]) : null;
          },
          { timeoutMs: STEP_LIMIT_MS },
        ).catch((error) => {
          throw new Error(`${error.message}; the count shows ${last}`);
        });
        return { hits: count };
      });
    }
    if (known.outline > 0) {
      await step(record, 'bookmarks', async () => {
        await waitFor('the Bookmarks button', () => app.inPage(CLICK, 'button[aria-label="Bookmarks"]'));
        const items = await countShown(
          app,
          'bookmarks listed',
          '[data-sidebar="bookmarks"] [data-bookmark-id]',
        );
        return { items };
      });
    }
    await step(record, 'pageEditor', async () => {
      await waitFor('the page editor entry', () =>
        app.inPage(CLICK, '[data-tool-id="multiTool"] .vq-tool-button'),
      );
      const tiles = await countShown(app, 'the page tiles', '[data-page-id]');
      await waitFor(
        'a thumbnail drawn',
        () => app.inPage(`return document.querySelectorAll('[data-page-id] img').length > 0;`),
        {
          timeoutMs: STEP_LIMIT_MS,
        },
      );
      const settled = await app.inPage(`return document.querySelectorAll('[data-page-id]').length;`);
      if (settled !== known.pages)
        throw new Error(`${settled} tiles (first ${tiles}) for ${known.pages} pages`);
      return { tiles: settled };
    });
    await step(record, 'fileEditor', async () => {
      // The Editor entry leads back to the viewer with one file; the file list's "Show in
      // viewer" of the file shown there leads on to the file editor. Leaving the page editor
      // asks only about changes, and nothing was changed.
      await waitFor('the Editor entry', () => app.inPage(CLICK, 'nav [aria-label="Editor"]'));
      const card = await waitFor(
        'the file card',
        async () => {
          const workbench = await app.inPage(
            `return document.querySelector('[data-workbench]')?.getAttribute('data-workbench');`,
          );
          if (workbench === 'viewer')
            await app.inPage(CLICK, '.vq-library-row button[aria-label="Show in viewer"]');
          const text = await app.inPage(TEXT, '[data-file-card]');
          return text && /\d+ pages?/.test(text) ? text : null;
        },
        { timeoutMs: STEP_LIMIT_MS },
      ).catch(async (error) => {
        const seen = await app.inPage(`return {
          workbench: document.querySelector('[data-workbench]')?.getAttribute('data-workbench'),
          card: document.querySelector('[data-file-card]')?.textContent,
          dialogs: [...document.querySelectorAll('[role="dialog"]')].map((d) => d.textContent.slice(0, 200)) };`);
        throw new Error(`${error.message}; the window shows ${JSON.stringify(seen)}`);
      });
      const shown = Number(/(\d+) pages?/.exec(card)[1]);
      if (shown !== known.pages)
        throw new Error(`the card says ${shown} pages, poppler reads ${known.pages}`);
    });
    let edited = null;
    if (!known.encrypted)
      await step(record, 'textEditor', async () => {
        const result = await editAndSave(app, downloads, file, known);
        edited = result.saved ?? null;
        return result;
      });
    // The page editor takes the version the text editor saved, or the original when the
    // editor typed nothing; after a failed edit the workbench holds no known version.
    const given = edited ?? (record.steps.textEditor?.ok === false ? null : file);
    if (known.pages > 1 && given)
      await step(record, 'pageEditorSave', () => deleteAndSave(app, downloads, given, known));
  } finally {
    if (app) {
      record.crash = app.pageCrashReport();
      try {
        record.console = (await app.inPage('return window.__sweepConsole ?? [];')) ?? [];
      } catch (error) {
        record.console = [`(page did not answer: ${String(error?.message ?? error).split('\n')[0]})`];
      }
    }
    record.shellErrors = sandbox
      .shellLog()
      // The sandbox points the update check at a closed port: its failure is the sandbox's.
      .filter((line) => /error|fail|panic|crash/i.test(line) && !/Update check failed/.test(line))
      .slice(0, 30);
    record.loadAfter = loadavg()[0];
    for (const running of [...sandbox.running]) await running.dispose();
    await killAllWithMarker(sandbox.marker);
    record.logs = keepLogs(sandbox, index, file);
    record.fatal = sandbox.crashLines();
    sandbox.remove();
  }
  return record;
}

/** The runs of page 1 a user would type into, in order: unlocked, one line, with a word in it. */
const FIRST_RUN = `
  const state = window.__pdfTextEditorStore?.getState();
  if (!state || state.loading) return null;
  if (state.error) return { error: state.error };
  const page = state.pages.find((each) => each.pageIndex === 0) ?? state.pages[0];
  if (!page || !document.querySelector('.vq-editor-page[data-page-index="0"][data-rendered="true"]')) return null;
  // A run the page shows: text drawn beyond the page's edges (a margin note set outside the
  // page) is neither seen by a user nor read by poppler, which the check of the save uses.
  const shown = ({ bounds: b }) => b.x >= 0 && b.y >= 0 && b.x + b.width <= page.width && b.y + b.height <= page.height;
  const runs = page.runs.filter((each) => !each.locked && !each.text.includes('\\n') && /[A-Za-z]{3}[^\\s]*$/.test(each.text) && shown(each));
  return { candidates: runs.map(({ id, text }) => ({ id, text })), runs: page.runs.length };`;

/**
 * Whether a click in the middle of the run's box reaches it: in a title of stacked letters
 * another run's box may lie over it, and a user clicking there edits that one.
 */
const CLICKABLE = `
  const box = document.querySelector('.vq-text-run[data-run-id="' + CSS.escape(args[0]) + '"]');
  if (!box) return false;
  box.scrollIntoView({ block: 'center' });
  const { left, top, width, height } = box.getBoundingClientRect();
  return document.elementFromPoint(left + width / 2, top + height / 2)?.closest('.vq-text-run') === box;`;

const RISKS = `return document.querySelector('[data-testid="text-editor-risks"]')?.textContent ?? null;`;

/** What qpdf says of a file: its exit code (0 sound, 3 warnings, 2 errors). */
function qpdfCheck(file) {
  try {
    execFileSync('qpdf', ['--check', file], { stdio: 'ignore' });
    return 0;
  } catch (error) {
    return error.status ?? 2;
  }
}

/**
 * Poppler's text of pages `first` to `last` (last page when left out) in the order the page
 * draws it, spaces squeezed out. Not in reading order: there poppler merges copies of a text
 * drawn at one place (a logo's outline and shadow), and a copy moved by an edit no longer
 * merges. The direction marks go too: poppler adds them around each right-to-left line it
 * finds, so they count its lines, not the page's letters. Ligatures are read as their letters
 * (a line rewritten in a standard font spells "ﬁ" as "fi"). Read in this order, poppler keeps
 * a hyphen that ends a line, which its reading order drops while the word's two lines stay
 * one block (a letter typed into the first can change that).
 */
function pageText(file, first, last, raw = true) {
  const range = ['-f', String(first), ...(last ? ['-l', String(last)] : [])];
  return run('pdftotext', [...(raw ? ['-raw'] : []), ...range, file, '-'], { encoding: 'utf8' })
    .normalize('NFKC')
    .replace(/[\s\u200e\u200f\u202a-\u202e\u2066-\u2069]+/g, '');
}

/** The words of a page in poppler's reading order; with `lines`, its lines with their spaces taken out. */
function pageWords(file, page = 1, lines = false) {
  return run('pdftotext', ['-f', String(page), '-l', String(page), file, '-'], { encoding: 'utf8' })
    .normalize('NFKC')
    .split(lines ? /\n+/ : /\s+/)
    .map((part) => (lines ? part.replace(/\s+/g, '') : part))
    .filter(Boolean);
}

/** How `after` differs from `before`, counted letter by letter; empty when they hold the same letters. */
function letterChanges(before, after) {
  const counts = new Map();
  for (const letter of before) counts.set(letter, (counts.get(letter) ?? 0) + 1);
  for (const letter of after) counts.set(letter, (counts.get(letter) ?? 0) - 1);
  const lost = [...counts].filter(([, count]) => count > 0).map(([letter, count]) => `${letter}×${count}`);
  const gained = [...counts].filter(([, count]) => count < 0).map(([letter, count]) => `${letter}×${-count}`);
  return [
    lost.length ? `lost ${lost.slice(0, 20).join(' ')}` : '',
    gained.length ? `gained ${gained.slice(0, 20).join(' ')}` : '',
  ]
    .filter(Boolean)
    .join(', ');
}

/**
 * The text editor on the file: a letter typed at the end of page 1's first run and saved as
 * a new version; its download must be as sound as the original to qpdf, keep the page count,
 * hold page 1's letters with the typed one added and leave the other pages' text as it was.
 */
async function editAndSave(app, downloads, file, known) {
  await waitFor('the PDF Text Editor entry', () => app.inPage(OPEN_TOOL, 'pdfTextEditor'));
  const opened = await waitFor('page 1 open in the editor', () => app.inPage(FIRST_RUN), {
    timeoutMs: STEP_LIMIT_MS,
  });
  if (opened.error) throw new Error(`the editor shows "${opened.error}"`);
  // WebKit's driver scrolls a box only until its edge shows; one near the stage's lower edge
  // can then stand in the page yet outside the stage's shown part, where it is refused as
  // not interactable. A user scrolls it up first, as `CLICKABLE` does.
  let chosen = null;
  for (const candidate of opened.candidates) {
    if (await app.inPage(CLICKABLE, candidate.id)) {
      chosen = candidate;
      break;
    }
  }
  if (!chosen) return { skipped: `no run to type into among page 1's ${opened.runs}` };
  const first = { runId: chosen.id, text: chosen.text };
  const box = await app.driver.findElement(By.css(`.vq-text-run[data-run-id="${first.runId}"]`));
  await box.click();
  await box.sendKeys(Key.END, 'Q');
  const edited = `${first.text}Q`;
  await waitFor('the letter to reach the document', async () => {
    const state = await app.inPage(EDITOR_STATE);
    return state?.dirty && state.texts.includes(edited);
  });
  await box.sendKeys(Key.chord(Key.CONTROL, 's'));
  let risks = null;
  const saved = await waitFor(
    'the save to finish',
    async () => {
      const asked = await app.inPage(RISKS);
      if (asked) {
        risks = asked.slice(0, 300);
        await app.inPage(CLICK, '[data-testid="text-editor-risks"] button', 'Save anyway');
        return null;
      }
      const state = await app.inPage(EDITOR_STATE);
      if (state?.error) throw new Error(`the save failed: "${state.error}"`);
      return state && !state.dirty ? state : null;
    },
    { timeoutMs: STEP_LIMIT_MS },
  );
  const name = await waitFor('the saved version in the file bar', async () => {
    const shown = await app.inPage(TEXT, '[data-testid="text-editor-file-name"]');
    return shown && shown.trim().endsWith('.pdf') && !shown.includes('*') ? shown.trim() : null;
  });
  await waitFor('the Download button', () => app.inPage(CLICK, 'button[aria-label="Download"]'));
  const target = path.join(downloads, name);
  await downloaded(target);
  const { problems, warnings } = soundWithPages(file, target, known.pages);
  // Page 1 must read as before with the letter added. Counted letter by letter: a run
  // rewritten as objects of its own (a logo's raised letters, say) may be drawn in another
  // order.
  // Read in either order: a span's letters (/ActualText) that poppler drops in one reading
  // of the original may come back in that reading of a save.
  const changed = letterChanges(pageText(file, 1, 1) + 'Q', pageText(target, 1, 1));
  if (changed && letterChanges(pageText(file, 1, 1, false) + 'Q', pageText(target, 1, 1, false)))
    problems.push(`page 1 ${changed}`);
  // Every word of page 1 is still read as one word: a logo's letters read apart from their
  // word ("pdf" and, elsewhere, "TeX") spoil search and copy though no letter is lost.
  // A gap at poppler's threshold for a space may fall either side once the page is written
  // again: a word read in two parts within its line still reads.
  const wordsAfter = new Set(pageWords(target));
  const linesAfter = pageWords(target, 1, true).join('\n');
  // The typed word may also have grown into a mark set close after it (a footnote's number),
  // which poppler then reads apart.
  const typed = [...wordsAfter].filter((word) => word.endsWith('Q')).map((word) => word.slice(0, -1));
  const split = [...new Set(pageWords(file))].filter(
    (word) =>
      !wordsAfter.has(word) &&
      !linesAfter.includes(word) &&
      !typed.some((stem) => stem !== '' && word.startsWith(stem)),
  );
  if (split.length) problems.push(`page 1 no longer reads ${split.slice(0, 8).join(' ')}`);
  if (known.pages > 1 && pageText(target, 2) !== pageText(file, 2))
    problems.push('the text of pages 2 on changed');
  if (problems.length) {
    // Kept beside the logs, so the fault can be looked at once the sandbox is gone.
    copyFileSync(target, path.join(logsDir, `${path.basename(file, '.pdf')}.saved.pdf`));
    throw new Error(problems.join('; '));
  }
  return {
    run: first.text.slice(0, 60),
    risks,
    warnings,
    savedTexts: saved.texts.length,
    saved: target,
  };
}

/**
 * Whether a saved `target` is as sound to qpdf as `original` (warnings allowed where there
 * were none) and has `pages` pages; the problems found, and whether qpdf warned.
 */
function soundWithPages(original, target, pages) {
  const problems = [];
  const [before, after] = [qpdfCheck(original), qpdfCheck(target)];
  if (after > before && !(before === 0 && after === 3))
    problems.push(`qpdf ${before} before, ${after} after`);
  const found = Number(/^Pages:\s*(\d+)/m.exec(run('pdfinfo', [target]))?.[1]);
  if (found !== pages) problems.push(`${found} pages after, ${pages} expected`);
  return { problems, warnings: after === 3 };
}

/** Where a page's links lead; none when MuPDF cannot read the page. */
function linksOf(file, page) {
  try {
    return pageLinks(file, page);
  } catch {
    return [];
  }
}

/** The pages of each terminal form field's widgets, as qpdf reads them. */
function formFields(file) {
  let json;
  try {
    json = run('qpdf', ['--json', '--json-key=acroform', file], { encoding: 'utf8' });
  } catch (error) {
    // qpdf ends with 3 when it warned about the file; its answer is still whole.
    if (error.status !== 3) throw error;
    json = error.stdout;
  }
  const { acroform } = JSON.parse(json);
  const pages = new Map();
  for (const field of acroform?.fields ?? []) {
    const name = field.fullname ?? field.object;
    pages.set(name, [...(pages.get(name) ?? []), field.pageposfrom1]);
  }
  return [...pages.values()];
}

/** The bookmarks as MuPDF reads them: depth, title and the page each leads to (null: none). */
function bookmarks(file) {
  try {
    return run('mutool', ['show', file, 'outline'], { encoding: 'utf8' })
      .split('\n')
      .filter((line) => /^\S\t/.test(line))
      .map((line) => {
        const [, tabs, title, link] = /^\S(\t+)(".*")\t?(.*)$/.exec(line) ?? [];
        const page = /#page=(\d+)/.exec(link ?? '')?.[1];
        return [tabs?.length ?? 0, title ?? line, page && Number(page) > 0 ? Number(page) : null];
      });
  } catch {
    return [];
  }
}

/** Whether two pages draw alike: at most one pixel in 500 differs by more than a fifth of the scale. */
function drawnAlike(fileA, pageA, fileB, pageB) {
  const [a, b] = [greyPage(fileA, pageA, 30), greyPage(fileB, pageB, 30)];
  if (a.length !== b.length) return false;
  let differing = 0;
  for (let index = 0; index < a.length; index += 1) if (Math.abs(a[index] - b[index]) > 51) differing += 1;
  return differing * 500 <= a.length;
}

const TILE_COUNT = `return document.querySelectorAll('[data-page-id]').length;`;

/**
 * The page editor on the file the workbench holds (`given`, as downloaded): page 2 deleted,
 * saved and downloaded. The download must be as sound as `given` to qpdf, have one page
 * less, keep the title, draw and read the kept pages as before, and keep every bookmark, the
 * ones that led to page 2 leading nowhere and the others to where their pages went.
 */
async function deleteAndSave(app, downloads, given, known) {
  // From the text editor's panel, back to the list of tools first; the entry is clicked
  // again while the page editor has not come (a click as the list comes back may be lost).
  await waitFor(
    `${known.pages} page tiles`,
    async () => {
      if (await app.inPage(`return !!document.querySelector('[data-testid="page-editor"]');`))
        return (await app.inPage(TILE_COUNT)) === known.pages ? true : null;
      if (!(await app.inPage(CLICK, '[data-tool-id="multiTool"] .vq-tool-button')))
        await app.inPage(CLICK, 'button[aria-label="Back to all tools"]');
      return null;
    },
    { timeoutMs: STEP_LIMIT_MS, intervalMs: 1000 },
  ).catch(async (error) => {
    const seen = await app.inPage(`return {
      tiles: document.querySelectorAll('[data-page-id]').length,
      workbench: document.querySelector('[data-workbench]')?.getAttribute('data-workbench'),
      files: [...document.querySelectorAll('[data-file-card]')].map((card) => card.textContent.slice(0, 80)),
      dialogs: [...document.querySelectorAll('[role="dialog"]')].map((d) => d.textContent.slice(0, 200)) };`);
    throw new Error(`${error.message}; the window shows ${JSON.stringify(seen)}`);
  });
  // A tile's buttons are built when the pointer first comes over it; on a busy machine the
  // tile may be drawn again under the pointer, which then comes over it anew.
  await waitFor(
    'the delete button of tile 2',
    async () => {
      if (await app.inPage(CLICK, '[data-page-id]:nth-child(2) [data-action="delete"]')) return true;
      const tile = await app.driver.findElement(By.css('[data-page-id]:nth-child(2)'));
      await app.driver.actions({ async: true }).move({ x: 1, y: 1 }).move({ origin: tile }).perform();
      return null;
    },
    { intervalMs: 1000 },
  );
  await waitFor('tile 2 gone', async () =>
    (await app.inPage(TILE_COUNT)) === known.pages - 1 ? true : null,
  );
  await waitFor('the Save button', () => app.inPage(CLICK, '[data-tool="save"]'));
  await waitFor(
    'the saved version in the editor',
    () => app.inPage(`return !!document.querySelector('[data-testid="page-editor"]:not([data-dirty])');`),
    { timeoutMs: STEP_LIMIT_MS },
  );
  const before = new Set(readdirSync(downloads));
  await waitFor('the Download button', () => app.inPage(CLICK, '[data-tool="download"]'));
  await waitFor('the download menu', () => app.inPage(CLICK, '[data-download="all"]'));
  const name = await waitFor(
    'a new download',
    () => readdirSync(downloads).find((each) => !before.has(each) && each.endsWith('.pdf')) ?? null,
    { timeoutMs: STEP_LIMIT_MS },
  );
  const target = path.join(downloads, name);
  await downloaded(target);
  const { problems, warnings } = soundWithPages(given, target, known.pages - 1);
  const title = (file) => /^Title:\s*(.*)$/m.exec(run('pdfinfo', [file], { encoding: 'utf8' }))?.[1] ?? '';
  // The form keeps its fields but those whose widgets all lay on page 2.
  if (!known.encrypted) {
    const kept = formFields(given).filter((pages) => pages.some((page) => page !== 2)).length;
    const found = formFields(target).length;
    if (found !== kept) problems.push(`${found} form fields after, ${kept} expected`);
  }
  if (!known.encrypted && title(target) !== title(given))
    problems.push(`title "${title(target)}", was "${title(given)}"`);
  if (pageText(target, 1, 1) !== pageText(given, 1, 1)) problems.push('the text of page 1 changed');
  if (known.pages > 2 && pageText(target, 2) !== pageText(given, 3))
    problems.push('the text of pages 3 on changed');
  // Page 1, the page after the deleted one and the last page drawn.
  const drawn = [...new Set([1, 3, known.pages])].filter((page) => page !== 2 && page <= known.pages);
  const unlike = drawn.filter((page) => !drawnAlike(given, page, target, page === 1 ? 1 : page - 1));
  if (unlike.length) problems.push(`pages ${unlike.join(', ')} drawn otherwise`);
  // The links of the kept pages lead where they did, the page numbers after page 2 one less.
  for (const page of drawn) {
    const moved = (uri) =>
      uri.replace(/^#page=(\d+)/, (_, number) => `#page=${Number(number) > 2 ? number - 1 : number}`);
    const expected = linksOf(given, page)
      .filter((uri) => !/^#page=2(?!\d)/.test(uri))
      .map(moved);
    const found = linksOf(target, page === 1 ? 1 : page - 1);
    const missing = expected.filter((uri) => !found.includes(uri));
    if (missing.length)
      problems.push(`page ${page}: ${missing.length} of ${expected.length} links lost, as ${missing[0]}`);
  }
  if (!known.encrypted) {
    const expected = bookmarks(given).map(([depth, text, page]) => [
      depth,
      text,
      page === null || page === 2 ? null : page > 2 ? page - 1 : page,
    ]);
    const found = bookmarks(target);
    const wrong = expected.findIndex((item, index) => JSON.stringify(item) !== JSON.stringify(found[index]));
    if (found.length !== expected.length || wrong >= 0)
      problems.push(
        `bookmarks: ${found.length} after, ${expected.length} before; first difference ${JSON.stringify(expected[wrong])} against ${JSON.stringify(found[wrong])}`,
      );
  }
  if (problems.length) {
    copyFileSync(target, path.join(logsDir, `${path.basename(given, '.pdf')}.pages.pdf`));
    throw new Error(problems.join('; '));
  }
  return { bookmarks: bookmarks(target).length, warnings };
}

function startLoad() {
  if (!options.load) return null;
  return spawn('stress-ng', ['--cpu', String(availableParallelism()), '--timeout', '300s', '--quiet'], {
    stdio: 'ignore',
  });
}

const stats = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  if (sorted.length === 0) return 'n/a';
  return `${sorted[0]} / ${sorted[Math.floor(sorted.length / 2)]} / ${sorted[sorted.length - 1]} ms`;
};

const all = fetchPdfs();
let sample = pickSample(all, Number(options.files), Number(options.offset));
if (options.only) sample = sample.filter((entry) => new RegExp(options.only).test(entry.file));
mkdirSync(path.dirname(options.out), { recursive: true });
mkdirSync(logsDir, { recursive: true });
const records = [];
let load = startLoad();
for (const [index, entry] of sample.entries()) {
  // The generator is bounded in time; a long sweep starts a new one as each ends.
  if (options.load && load && load.exitCode !== null) load = startLoad();
  const record = await sweepOne(entry, index);
  records.push(record);
  const failed = Object.entries(record.steps)
    .filter(([, s]) => !s.ok)
    .map(([name, s]) => `${name}: ${s.error}`);
  console.log(
    `[${index + 1}/${sample.length}] ${record.file} (${record.pages} p, ${Math.round(record.bytes / 1024)} KiB) page 1 in ${record.timeToPage1 ?? '-'} ms at load ${record.load.toFixed(0)}-${record.loadAfter.toFixed(0)}; ${failed.length ? `FAILED ${failed.join(' | ')}` : 'all steps passed'}${record.crash ? ` CRASH ${record.crash}` : ''}${record.fatal.length ? `\n    ${record.fatal.join('\n    ')}` : ''}`,
  );
  writeFileSync(options.out, JSON.stringify(records, null, 1));
}
load?.kill('SIGTERM');

const names = [...new Set(records.flatMap((r) => Object.keys(r.steps)))];
console.log(`\n${records.length} files${options.load ? ' under load' : ''}`);
for (const name of names) {
  const ran = records.filter((r) => r.steps[name]);
  console.log(`${name}: ${ran.filter((r) => r.steps[name].ok).length}/${ran.length} passed`);
}
console.log(
  `time to page 1 (min / median / max): ${stats(records.map((r) => r.timeToPage1).filter((v) => v !== undefined))}`,
);
console.log(
  `files with console errors: ${records.filter((r) => r.console?.some((line) => line.startsWith('error') || line.startsWith('uncaught') || line.startsWith('unhandled'))).length}`,
);
console.log(`crashes: ${records.filter((r) => r.crash).length}`);
console.log(
  `load average (1 min) at the files' starts: ${stats(records.map((r) => Math.round(r.load))).replace(' ms', '')}`,
);
console.log(`logs: ${logsDir}`);
