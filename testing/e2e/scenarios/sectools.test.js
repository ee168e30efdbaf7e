// Security, review and conversion tools in the real shell: a handed-over DOCX
// is converted to a PDF that opens in the viewer, and Get ALL Info's
// "response.json" lands in the download folder, markup in it kept as text, and
// an image stamp is dragged and resized in its preview with the real pointer;
// typed words go to the automatic redaction, scripts open in their own view, and an
// outline is edited in its own workspace and sent as the tool asks.
import assert from 'node:assert/strict';
import { copyFileSync, existsSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { Key } from 'selenium-webdriver';

import { scenario } from '../lib/scenario.js';
import { waitFor } from '../lib/wait.js';
import { clickWhenReady, handOver, launchWithStandin, openedFilesWhen, openTool } from './toolSupport.js';

const FIXTURES = path.join(path.dirname(fileURLToPath(import.meta.url)), '..', '..', 'fixtures', 'pdf');

async function run(app, toolId, submitId) {
  await openTool(app, toolId);
  await clickWhenReady(app, `the ${toolId} button to be ready`, `[data-testid="${submitId}"]`);
}

scenario('a handed-over DOCX converted to PDF opens in the viewer', {}, async (sandbox) => {
  const docx = path.join(sandbox.workDir, 'q1.report.docx');
  writeFileSync(docx, 'PK\u0003\u0004 a small stand-in document');
  const { app, posts } = await launchWithStandin(sandbox, {
    replies: { '/api/v1/convert/file/pdf': [{ kind: 'convert' }] },
  });
  await handOver(sandbox, app, docx);

  await run(app, 'convert', 'convert-submit');
  const files = await openedFilesWhen(app, 'the converted PDF in the workbench', (opened) =>
    opened.some((entry) => entry.name === 'q1.report.pdf'),
  );
  assert.deepEqual(
    files.map((entry) => entry.name),
    ['q1.report.pdf'],
    'the DOCX was consumed by its conversion',
  );
  await waitFor('the viewer to show the PDF', () =>
    app.inPage(`return document.querySelector('[data-workbench]')?.dataset.workbench === 'viewer';`),
  );

  const [request] = posts('/api/v1/convert/file/pdf');
  assert.deepEqual(
    request.parts.map((part) => [part.name, part.fileName]),
    [['fileInput', 'q1.report.docx']],
    'one file part, no office switch the user never set',
  );
});

scenario("Get ALL Info's response.json lands in the download folder", {}, async (sandbox) => {
  const report = {
    Metadata: { Title: '<img src=x onerror="window.__vqInjected = 1">' },
    BasicInfo: { Pages: 1 },
  };
  const downloads = path.join(sandbox.home, 'Downloads');
  mkdirSync(downloads, { recursive: true });
  writeFileSync(path.join(sandbox.configHome, 'user-dirs.dirs'), 'XDG_DOWNLOAD_DIR="$HOME/Downloads"\n');
  const pdf = path.join(sandbox.workDir, 'plain.pdf');
  copyFileSync(path.join(FIXTURES, 'plain.pdf'), pdf);
  const { app, posts } = await launchWithStandin(sandbox, {
    replies: {
      '/api/v1/security/get-info-on-pdf': [
        { kind: 'bytes', text: JSON.stringify(report), type: 'application/json' },
      ],
    },
  });
  await handOver(sandbox, app, pdf);
  await run(app, 'getPdfInfo', 'getPdfInfo-submit');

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
  await clickWhenReady(app, 'the download button', '[data-testid="review-download"]');
  const saved = path.join(downloads, 'response.json');
  await waitFor('response.json in the download folder', () => existsSync(saved));
  const text = await waitFor('the whole download', () => {
    const content = readFileSync(saved, 'utf8');
    return content.endsWith('}') ? content : null;
  });
  assert.deepEqual(JSON.parse(text), report);
  assert.equal(posts('/api/v1/security/get-info-on-pdf').length, 1);
});

scenario(
  'an image stamp dragged and resized in the preview is posted where it was left',
  {},
  async (sandbox) => {
    const pdf = path.join(sandbox.workDir, 'letter.pdf');
    copyFileSync(path.join(FIXTURES, 'plain.pdf'), pdf);
    const { app, posts } = await launchWithStandin(sandbox);
    await handOver(sandbox, app, pdf);
    await openTool(app, 'addStamp');

    // The choice is disabled until the panel has checked its endpoint.
    await waitFor('the image stamp choice', () =>
      app.inPage(`
      const flow = document.querySelector('[data-testid="tool-flow"]');
      const label = [...flow.querySelectorAll('label')].find((each) => each.textContent === 'Image');
      const radio = label && flow.querySelector('#' + CSS.escape(label.htmlFor));
      if (!radio || radio.disabled) return false;
      if (!radio.checked) label.click();
      return flow.querySelector('input[type="file"]') !== null;`),
    );
    // A square picture, handed to the file field as a user's choice would be.
    await waitFor('the stamp picture to be chosen', () =>
      app.inPage(`
      const input = document.querySelector('[data-testid="tool-flow"] input[type="file"]');
      if (!input) return false;
      const canvas = document.createElement('canvas');
      canvas.width = canvas.height = 32;
      canvas.getContext('2d').fillRect(0, 0, 32, 32);
      const blob = await new Promise((resolve) => canvas.toBlob(resolve, 'image/png'));
      const transfer = new DataTransfer();
      transfer.items.add(new File([blob], 'seal.png', { type: 'image/png' }));
      input.files = transfer.files;
      input.dispatchEvent(new Event('change', { bubbles: true }));
      return true;`),
    );
    await waitFor('the page under the stamp', () =>
      app.inPage(`return document.querySelector('.vq-stamp-page')?.dataset.measured === 'true';`),
    );
    await app.inPage(`
    [...document.querySelectorAll('[data-testid="stamp-image-preview"] label')]
      .find((label) => label.textContent === 'Custom Position').click();
    return true;`);
    await waitFor('the resize handle', () =>
      app.inPage(`return document.querySelector('[data-testid="stamp-resize"]') !== null;`),
    );

    // The preview draws the 612 × 792 pt page 260 px wide; the 40 pt stamp starts centred.
    const scale = 260 / 612;
    const drag = async (selector, dx, dy) => {
      const element = await app.driver.findElement({ css: selector });
      await app.driver
        .actions()
        .move({ origin: element })
        .press()
        .move({ origin: 'pointer', x: Math.round(dx / 2), y: Math.round(dy / 2) })
        .move({ origin: 'pointer', x: dx - Math.round(dx / 2), y: dy - Math.round(dy / 2) })
        .release()
        .perform();
    };
    await drag('[data-testid="stamp-box"]', 30, 40);
    await drag('[data-testid="stamp-resize"]', 0, 17);

    await clickWhenReady(app, 'the stamp button to be ready', '[data-testid="addStamp-submit"]');
    const [request] = await waitFor('the stamp request', () => {
      const found = posts('/api/v1/misc/add-stamp');
      return found.length > 0 ? found : null;
    });
    const field = (name) => Number(request.parts.find((part) => part.name === name)?.value);
    const size = field('fontSize');
    assert.ok(Math.abs(size - (40 + 17 / scale)) <= 3, `size ${size} follows the resize`);
    // The centre stays where the drag left it while the stamp grows.
    const centreX = field('overrideX') + size / 2;
    const centreY = field('overrideY') + size / 2;
    assert.ok(Math.abs(centreX - (306 + 30 / scale)) <= 3, `centre x ${centreX}`);
    assert.ok(Math.abs(centreY - (396 - 40 / scale)) <= 3, `centre y ${centreY}`);
    assert.deepEqual(
      request.parts.filter((part) => part.name === 'stampImage').map((part) => part.fileName),
      ['seal.png'],
    );
  },
);

scenario('words redacted automatically, and the scripts shown in their own view', {}, async (sandbox) => {
  const pdf = path.join(sandbox.workDir, 'memo.pdf');
  copyFileSync(path.join(FIXTURES, 'plain.pdf'), pdf);
  const script = 'var note = "<img src=x onerror=\\"window.__vqInjected = 1\\">";';
  const { app, posts } = await launchWithStandin(sandbox, {
    replies: {
      '/api/v1/misc/show-javascript': [{ kind: 'bytes', text: script, type: 'text/plain' }],
    },
  });
  await handOver(sandbox, app, pdf);

  await openTool(app, 'redact');
  for (const word of ['Confidential', 'Top-Secret']) {
    await waitFor('the word field to take input', () =>
      app.inPage(`const input = document.querySelector('[data-testid="redact-word-input"]');
        return !!input && !input.disabled && input.offsetParent !== null;`),
    );
    const box = await app.driver.findElement({ css: '[data-testid="redact-word-input"]' });
    await box.sendKeys(word, Key.ENTER);
  }
  await waitFor('both words listed', () =>
    app.inPage(`return document.querySelectorAll('[data-testid="redact-word"]').length === 2;`),
  );
  await clickWhenReady(app, 'the redact button to be ready', '[data-testid="redact-submit"]');
  const [request] = await waitFor('the redaction request', () => {
    const found = posts('/api/v1/security/auto-redact');
    return found.length > 0 ? found : null;
  });
  // A multipart body carries line breaks as CRLF, whatever the page joined them with.
  assert.deepEqual(request.parts.find((part) => part.name === 'listOfText')?.value.split(/\r?\n/), [
    'Confidential',
    'Top-Secret',
  ]);

  await app.inPage(`document.querySelector('button[aria-label="Back to all tools"]').click(); return true;`);
  await run(app, 'showJS', 'showJS-submit');
  await waitFor('the JavaScript view', () =>
    app.inPage(`return document.querySelector('[data-workbench="custom:showJS"] [data-testid="javascript-code"]')
      ?.textContent ?? null;`),
  );
  assert.deepEqual(
    await app.inPage(
      `return [document.querySelector('[data-testid="javascript-code"]').textContent,
        !!document.querySelector('[data-testid="javascript-workbench"] img'), window.__vqInjected ?? null];`,
    ),
    [script, false, null],
    'the script is shown as text, its markup never made into elements',
  );
});

scenario("the outline is edited in Edit Table of Contents' own workspace", {}, async (sandbox) => {
  const pdf = path.join(sandbox.workDir, 'guide.pdf');
  copyFileSync(path.join(FIXTURES, 'plain.pdf'), pdf);
  const markup = '<img src=x onerror="window.__vqInjected = 1">Intro';
  const { app, posts } = await launchWithStandin(sandbox, {
    replies: {
      '/api/v1/general/extract-bookmarks': [
        {
          kind: 'bytes',
          type: 'application/json',
          text: JSON.stringify([
            { title: markup, pageNumber: 1, children: [{ title: 'Part', pageNumber: 1 }] },
          ]),
        },
      ],
    },
  });
  await handOver(sandbox, app, pdf);
  await openTool(app, 'editTableOfContents');

  const WORKSPACE = '[data-workbench="custom:editTableOfContents"] [data-testid="outline-workspace"]';
  const titles = () =>
    app.inPage(`return [...document.querySelectorAll('${WORKSPACE} input[aria-label="Bookmark title"]')]
      .map((input) => input.value);`);
  await waitFor(
    'the outline in its workspace',
    async () => JSON.stringify(await titles()) === JSON.stringify([markup, 'Part']),
  );
  // A new top-level bookmark, titled with the real keyboard.
  await app.inPage(`const button = [...document.querySelectorAll('${WORKSPACE} button')]
      .find((candidate) => candidate.textContent.trim() === 'Add bookmark');
    button.click();
    return true;`);
  const inputs = await waitFor('the new bookmark row', async () => {
    const found = await app.driver.findElements({ css: `${WORKSPACE} input[aria-label="Bookmark title"]` });
    return found.length === 3 ? found : null;
  });
  await inputs[2].click();
  await inputs[2].sendKeys(Key.END, ...Array(40).fill(Key.BACK_SPACE), 'Appendix');
  await waitFor('the typed title', async () => (await titles())[2] === 'Appendix');

  await clickWhenReady(app, 'Apply Bookmarks to be ready', '[data-testid="editTableOfContents-submit"]');
  const [request] = await waitFor('the outline request', () => {
    const found = posts('/api/v1/general/edit-table-of-contents');
    return found.length > 0 ? found : null;
  });
  const sent = JSON.parse(request.parts.find((part) => part.name === 'bookmarkData').value);
  assert.deepEqual(
    sent.map((entry) => [entry.title, entry.children.map((child) => child.title)]),
    [
      [markup, ['Part']],
      ['Appendix', []],
    ],
  );
  await waitFor('the result in the workspace', () =>
    app.inPage(
      `return document.querySelector('${WORKSPACE}')?.textContent.includes('Updated PDF') ?? false;`,
    ),
  );
  assert.deepEqual(
    await app.inPage(`return [!!document.querySelector('${WORKSPACE} img'), window.__vqInjected ?? null];`),
    [false, null],
    'the markup title stays text',
  );
});
