// Security, review and conversion tools in the real shell: a handed-over DOCX
// is converted to a PDF that opens in the viewer, and Get ALL Info's
// "response.json" lands in the download folder, markup in it kept as text.
import assert from 'node:assert/strict';
import { copyFileSync, existsSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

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
