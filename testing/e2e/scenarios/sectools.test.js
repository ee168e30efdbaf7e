// Security, review and conversion tools in the real shell: a handed-over DOCX
// is converted to a PDF that opens in the viewer, and Get ALL Info's
// "response.json" lands in the download folder, markup in it kept as text.
import assert from 'node:assert/strict';
import { copyFileSync, existsSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { By } from 'selenium-webdriver';

import { App, runDirectly } from '../lib/app.js';
import { scenario } from '../lib/scenario.js';
import { waitFor } from '../lib/wait.js';

const FIXTURES = path.join(path.dirname(fileURLToPath(import.meta.url)), '..', '..', 'fixtures', 'pdf');

const OPENED_FILES = `
  return Array.from(document.querySelectorAll('[aria-labelledby="vq-open-files-title"] li'),
    (item) => ({ name: item.textContent, type: item.dataset.type, id: item.dataset.fileId }));`;

const OPEN_TOOL = `
  const [name] = args;
  const item = Array.from(document.querySelectorAll('.vq-tool-list-item')).find((b) => b.textContent === name);
  if (!item) return false;
  item.click();
  return true;`;

const ENABLED = `
  const [id] = args;
  const button = document.querySelector('[data-testid="' + id + '"]');
  return !!button && !button.disabled;`;

/** The stand-in's fixture file and request journal, in the sandbox. */
function standinFiles(sandbox, fixtures) {
  const fixtureFile = path.join(sandbox.stateDir, 'fixtures.json');
  const journalFile = path.join(sandbox.stateDir, 'journal.jsonl');
  writeFileSync(fixtureFile, JSON.stringify(fixtures));
  return {
    env: { VQ_STANDIN_FIXTURES: fixtureFile, VQ_STANDIN_JOURNAL: journalFile },
    posts: (wanted) =>
      existsSync(journalFile)
        ? readFileSync(journalFile, 'utf8')
            .split('\n')
            .filter(Boolean)
            .map((line) => JSON.parse(line))
            .filter((entry) => entry.method === 'POST' && entry.path === wanted)
        : [],
  };
}

async function handOver(sandbox, app, file) {
  await waitFor(
    'the server to be online',
    async () => (await app.inPage('return document.title;')) === 'Tarnwell PDF (stand-in)',
  );
  const second = await runDirectly(sandbox, [file]);
  assert.equal(second.code, 0, second.output);
  return waitFor(`${path.basename(file)} in the workbench`, async () => {
    const files = await app.inPage(OPENED_FILES);
    return files.some((entry) => entry.name === path.basename(file)) ? files : null;
  });
}

// Not yet run against a built binary; VQ_E2E_RUN_PENDING=1 runs it.
const PENDING = { skip: 'awaiting its first run against the built application' };

async function run(app, toolName, submitId) {
  await waitFor(`the ${toolName} tool to open`, () => app.inPage(OPEN_TOOL, toolName));
  await waitFor(`the ${toolName} button to be enabled`, () => app.inPage(ENABLED, submitId));
  await app.driver.findElement(By.css(`[data-testid="${submitId}"]`)).click();
}

scenario('a handed-over DOCX converted to PDF opens in the viewer', PENDING, async (sandbox) => {
  const standin = standinFiles(sandbox, { replies: { '/api/v1/convert/file/pdf': [{ kind: 'convert' }] } });
  const docx = path.join(sandbox.workDir, 'q1.report.docx');
  writeFileSync(docx, 'PK\u0003\u0004 a small stand-in document');
  const app = await App.launch(sandbox, { env: standin.env });
  await handOver(sandbox, app, docx);

  await run(app, 'Convert', 'convert-submit');
  const files = await waitFor('the converted PDF in the workbench', async () => {
    const opened = await app.inPage(OPENED_FILES);
    return opened.some((entry) => entry.name === 'q1.report.pdf') ? opened : null;
  });
  assert.deepEqual(
    files.map((entry) => entry.name),
    ['q1.report.pdf'],
    'the DOCX was consumed by its conversion',
  );
  await waitFor('the viewer to show the PDF', () =>
    app.inPage(`return document.querySelector('[data-workbench]')?.dataset.workbench === 'viewer';`),
  );

  const [request] = standin.posts('/api/v1/convert/file/pdf');
  assert.deepEqual(
    request.parts.map((part) => [part.name, part.fileName]),
    [['fileInput', 'q1.report.docx']],
    'one file part, no office switch the user never set',
  );
});

scenario("Get ALL Info's response.json lands in the download folder", PENDING, async (sandbox) => {
  const report = {
    Metadata: { Title: '<img src=x onerror="window.__vqInjected = 1">' },
    BasicInfo: { Pages: 1 },
  };
  const standin = standinFiles(sandbox, {
    replies: {
      '/api/v1/security/get-info-on-pdf': [
        { kind: 'bytes', text: JSON.stringify(report), type: 'application/json' },
      ],
    },
  });
  const downloads = path.join(sandbox.home, 'Downloads');
  mkdirSync(downloads, { recursive: true });
  writeFileSync(path.join(sandbox.configHome, 'user-dirs.dirs'), 'XDG_DOWNLOAD_DIR="$HOME/Downloads"\n');
  const pdf = path.join(sandbox.workDir, 'plain.pdf');
  copyFileSync(path.join(FIXTURES, 'plain.pdf'), pdf);

  const app = await App.launch(sandbox, { env: standin.env });
  await handOver(sandbox, app, pdf);
  await run(app, 'Get ALL Info on PDF', 'getPdfInfo-submit');

  await waitFor('the report', () =>
    app.inPage(`return !!document.querySelector('[data-testid="info-report"]');`),
  );
  assert.deepEqual(
    await app.inPage(
      `return [!!document.querySelector('[data-testid="info-report"] img'), window.__vqInjected ?? null];`,
    ),
    [false, null],
    'markup from the report stays text',
  );
  await app.driver.findElement(By.css('[data-testid="review-download"]')).click();
  const saved = path.join(downloads, 'response.json');
  await waitFor('response.json in the download folder', () => existsSync(saved));
  const text = await waitFor('the whole download', () => {
    const content = readFileSync(saved, 'utf8');
    return content.endsWith('}') ? content : null;
  });
  assert.deepEqual(JSON.parse(text), report);
  assert.equal(standin.posts('/api/v1/security/get-info-on-pdf').length, 1);
});
