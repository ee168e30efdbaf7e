// Tool runs as a user makes them in the real shell: each tool's settings changed in
// its panel reach the processing server under the field names it reads, the result
// becomes the file's next version and Undo brings the first one back; a refused run
// keeps the file and says why; a password is removed only with the right one.
import assert from 'node:assert/strict';
import { copyFileSync, rmSync, writeFileSync } from 'node:fs';
import path from 'node:path';

import { scenario } from '../lib/scenario.js';
import { waitFor } from '../lib/wait.js';
import { STORED_BYTES } from '../lib/workbench.js';
import {
  CHOICE,
  clickText,
  FIELD,
  FIXTURES,
  leaves,
  NO_RESTRICTIONS,
  SHOWN,
  typeInClosedStep,
  typeInto,
} from './toolPanels.js';
import { clickWhenReady, handOver, launchWithStandin, OPENED_FILES, openTool } from './toolSupport.js';

// Each row: the tool, what the user changes in its panel, and every text field the
// server must receive (file parts apart).
const RUNS = [
  {
    tool: 'compress',
    path: '/api/v1/misc/compress-pdf',
    set: async (app) => {
      await clickText(app, 'File Size', CHOICE);
      await typeInto(app, 'Desired file size', '2.5');
    },
    fields: {
      optimizeLevel: '5',
      grayscale: 'false',
      lineArt: 'false',
      linearize: 'false',
      expectedOutputSize: '2.5MB',
    },
  },
  { tool: 'flatten', path: '/api/v1/misc/flatten', fields: { flattenOnlyForms: 'false' } },
  { tool: 'repair', path: '/api/v1/misc/repair', fields: {} },
  {
    tool: 'sanitize',
    path: '/api/v1/security/sanitize-pdf',
    set: (app) => clickText(app, 'Remove Links', CHOICE),
    fields: {
      removeJavaScript: 'true',
      removeEmbeddedFiles: 'true',
      removeXMPMetadata: 'false',
      removeMetadata: 'false',
      removeLinks: 'true',
      removeFonts: 'false',
    },
  },
  {
    tool: 'addPassword',
    path: '/api/v1/security/add-password',
    set: (app) => typeInto(app, 'User password', 'opensesame'),
    fields: {
      password: 'opensesame',
      ownerPassword: '',
      keyLength: '128',
      ...NO_RESTRICTIONS,
    },
  },
  {
    tool: 'changePermissions',
    path: '/api/v1/security/add-password',
    set: (app) => clickText(app, 'Prevent printing', CHOICE),
    fields: {
      ...NO_RESTRICTIONS,
      preventPrinting: 'true',
    },
  },
  {
    tool: 'addPageNumbers',
    path: '/api/v1/misc/add-page-numbers',
    set: (app) => typeInto(app, 'Custom text', 'Page {n}'),
    fields: {
      customMargin: 'medium',
      position: '8',
      fontSize: '12',
      fontType: 'times',
      startingNumber: '1',
      pagesToNumber: '',
      customText: 'Page {n}',
      zeroPad: '0',
    },
  },
  {
    tool: 'removePages',
    path: '/api/v1/general/remove-pages',
    set: (app) => typeInto(app, 'Pages to remove', '1, 3'),
    fields: { pageNumbers: '1,3' },
  },
  {
    tool: 'reorganizePages',
    path: '/api/v1/general/rearrange-pages',
    set: async (app) => {
      // The field can be shown a moment before it takes a click (the panel still sliding
      // open): it is clicked until its options are listed.
      await waitFor('the mode choice open', async () => {
        if (await app.inPage(SHOWN, '[role="option"]')) return true;
        const mode = await app.driver.executeScript(`const args = ['Mode']; ${FIELD}`);
        if (mode) await mode.click().catch(() => undefined);
        return false;
      });
      await clickText(app, 'Reverse Order', '[role="option"]');
    },
    fields: { customMode: 'REVERSE_ORDER' },
  },
  {
    tool: 'watermark',
    path: '/api/v1/security/add-watermark',
    set: async (app) => {
      await clickText(app, 'Text', CHOICE);
      await typeInClosedStep(app, 'Watermark Text', 'Watermark text', 'CONFIDENTIAL');
    },
    fields: {
      watermarkType: 'text',
      fontSize: '12',
      rotation: '0',
      opacity: '0.5',
      widthSpacer: '50',
      heightSpacer: '50',
      alphabet: 'roman',
      customColor: '#d3d3d3',
      convertPDFToImage: 'false',
      watermarkText: 'CONFIDENTIAL',
    },
  },
  {
    tool: 'addStamp',
    path: '/api/v1/misc/add-stamp',
    set: (app) => typeInto(app, 'Stamp text', 'Approved'),
    fields: {
      stampType: 'text',
      pageNumbers: '1',
      customMargin: 'medium',
      position: '5',
      fontSize: '40',
      rotation: '0',
      opacity: '0.5',
      overrideX: '-1',
      overrideY: '-1',
      customColor: '#d3d3d3',
      alphabet: 'roman',
      stampText: 'Approved',
    },
  },
  {
    tool: 'ocr',
    path: '/api/v1/misc/ocr-pdf',
    fields: {
      languages: 'eng',
      ocrType: 'skip-text',
      ocrRenderType: 'hocr',
      sidecar: 'false',
      deskew: 'false',
      clean: 'false',
      cleanFinal: 'false',
      removeImagesAfter: 'false',
    },
  },
];

scenario('each tool sends its settings, stores a version and undoes it', {}, async (sandbox) => {
  const pdf = path.join(sandbox.workDir, 'letter.pdf');
  copyFileSync(path.join(FIXTURES, 'plain.pdf'), pdf);
  const { app, posts } = await launchWithStandin(sandbox, {
    replies: { '/api/v1/misc/ocr-pdf': [{ kind: 'ocr' }] },
  });
  await handOver(sandbox, app, pdf);

  for (const run of RUNS) {
    try {
      await runOnce(app, posts, run);
    } catch (error) {
      error.message = `${run.tool}: ${error.message}`;
      throw error;
    }
  }
});

async function runOnce(app, posts, run) {
  {
    const before = posts(run.path).length;
    await openTool(app, run.tool);
    await run.set?.(app);
    await clickWhenReady(app, `the ${run.tool} button to be ready`, `[data-testid="${run.tool}-submit"]`);
    await waitFor(
      `${run.tool}'s result stored as version 2`,
      async () => (await leaves(app)) === '["letter.pdf v2"]',
      {
        timeoutMs: 60000,
      },
    );
    const request = posts(run.path)[before];
    assert.ok(request, `${run.tool} posted to ${run.path}`);
    const texts = request.parts.filter((part) => part.fileName === null || part.fileName === undefined);
    assert.deepEqual(
      Object.fromEntries(texts.map((part) => [part.name, part.value])),
      run.fields,
      `${run.tool}'s fields`,
    );
    assert.deepEqual(
      request.parts.filter((part) => !texts.includes(part)).map((part) => [part.name, part.fileName]),
      [['fileInput', 'letter.pdf']],
      `${run.tool}'s file part`,
    );

    await clickWhenReady(app, `${run.tool}'s Undo`, '[data-testid="review-undo"]');
    await waitFor(`${run.tool} undone`, async () => (await leaves(app)) === '["letter.pdf v1"]');
    await clickWhenReady(app, 'the way back to all tools', 'button[aria-label="Back to all tools"]');
  }
}

scenario('OCR runs once the server names its languages, whichever step is open then', {}, async (sandbox) => {
  const pdf = path.join(sandbox.workDir, 'letter.pdf');
  copyFileSync(path.join(FIXTURES, 'plain.pdf'), pdf);
  const hold = path.join(sandbox.workDir, 'languages.hold');
  writeFileSync(hold, '');
  const { app, posts } = await launchWithStandin(sandbox, {
    ocrLanguagesHold: hold,
    replies: { '/api/v1/misc/ocr-pdf': [{ kind: 'ocr' }] },
  });
  await handOver(sandbox, app, pdf);
  await openTool(app, 'ocr');
  // The user goes on to the last step before the server has named its languages.
  await clickText(app, 'Advanced', '[data-testid="tool-flow"] *');
  await waitFor('the Advanced step to open', () =>
    app.inPage(
      `return [...document.querySelectorAll('[data-testid="tool-flow"] label')].some((label) => label.textContent.trim() === 'Create a text file');`,
    ),
  );
  assert.equal(
    await app.inPage(`return !!document.querySelector('[data-testid="ocr-submit"]:disabled');`),
    true,
    'the run waits for a language',
  );
  rmSync(hold);
  await clickWhenReady(app, 'the OCR button to be ready', '[data-testid="ocr-submit"]');
  await waitFor(
    'the searchable PDF stored as version 2',
    async () => (await leaves(app)) === '["letter.pdf v2"]',
    {
      timeoutMs: 60000,
    },
  );
  const [request] = posts('/api/v1/misc/ocr-pdf');
  assert.equal(request.parts.find((part) => part.name === 'languages')?.value, 'eng');
});

scenario('a refused run keeps the file and says why', {}, async (sandbox) => {
  const pdf = path.join(sandbox.workDir, 'letter.pdf');
  copyFileSync(path.join(FIXTURES, 'plain.pdf'), pdf);
  const { app } = await launchWithStandin(sandbox, {
    replies: {
      '/api/v1/general/rotate-pdf': [
        { kind: 'status', status: 500, json: { message: 'The rotation engine is down' } },
      ],
      '/api/v1/general/merge-pdfs': [
        { kind: 'status', status: 500, json: { message: 'Merging is switched off here' } },
      ],
      '/api/v1/misc/auto-rotate-pdf': [
        { kind: 'status', status: 503, text: 'The orientation model is not installed' },
      ],
    },
  });
  await handOver(sandbox, app, pdf);
  await openTool(app, 'rotate');
  await clickWhenReady(app, 'the clockwise turn', 'button[aria-label="Rotate Clockwise"]');
  await clickWhenReady(app, 'the Rotate button to be ready', '[data-testid="rotate-submit"]');

  const error = await waitFor('the run to say it failed', () =>
    app.inPage(`return document.querySelector('[data-testid="review-error"]')?.textContent ?? null;`),
  );
  assert.match(error, /Failed to process all files: letter\.pdf/);
  const toast = await waitFor("the server's reason", () =>
    app.inPage(`
      return [...document.querySelectorAll('[data-testid="toast"]')]
        .map((toast) => toast.querySelector('[data-testid="toast-title"]')?.textContent + ': ' +
          toast.querySelector('[data-testid="toast-body"]')?.textContent)
        .find((text) => text.includes('rotation engine')) ?? null;`),
  );
  assert.equal(toast, 'Server error: The rotation engine is down');
  assert.equal(await leaves(app), '["letter.pdf v1"]');
  await clickWhenReady(app, 'the way back to all tools', 'button[aria-label="Back to all tools"]');

  // Runs made of one request (merge) or by the tool's own steps (auto rotate) ask for
  // bytes, so the server's reason arrives binary; the panel still shows it.
  const annex = path.join(sandbox.workDir, 'annex.pdf');
  copyFileSync(path.join(FIXTURES, 'plain.pdf'), annex);
  await handOver(sandbox, app, annex);
  const shownError = (label, expected) =>
    waitFor(label, () =>
      app.inPage(
        `return document.querySelector('[data-testid="review-error"]')?.textContent?.includes(arguments[0]) ?? false;`,
        expected,
      ),
    );
  await openTool(app, 'merge');
  await clickWhenReady(app, 'the Merge button to be ready', '[data-testid="merge-submit"]');
  await shownError("merge's refusal in its panel", 'Merging is switched off here');
  await clickWhenReady(app, 'the way back to all tools', 'button[aria-label="Back to all tools"]');
  await openTool(app, 'autoRotate');
  await clickWhenReady(app, 'the Auto Rotate button to be ready', '[data-testid="autoRotate-submit"]');
  await shownError("auto rotate's refusal in its panel", 'The orientation model is not installed');
  // The store lists records by their random ids, so the order says nothing.
  assert.deepEqual(JSON.parse(await leaves(app)).sort(), ['annex.pdf v1', 'letter.pdf v1']);
});

scenario('a password is removed once the right one is typed, and undone', {}, async (sandbox) => {
  const pdf = path.join(sandbox.workDir, 'locked.pdf');
  copyFileSync(path.join(FIXTURES, 'user-password.pdf'), pdf);
  const { app, posts } = await launchWithStandin(sandbox);
  await handOver(sandbox, app, pdf);
  await clickText(app, 'Skip for now', '[role="dialog"] button');
  await openTool(app, 'removePassword');

  const removeWith = async (password) => {
    await typeInto(app, 'Current password', password);
    await clickWhenReady(
      app,
      'the Remove Password button to be ready',
      '[data-testid="removePassword-submit"]',
    );
  };
  await removeWith('not-it');
  const error = await waitFor('the wrong password to be refused', () =>
    app.inPage(`return document.querySelector('[data-testid="review-error"]')?.textContent ?? null;`),
  );
  assert.match(error, /Failed to process all files: locked\.pdf/);
  assert.equal(await leaves(app), '["locked.pdf v1"]');

  const field = await app.driver.executeScript(`const args = ['Current password']; ${FIELD}`);
  await field.clear();
  await removeWith('user-secret');
  await waitFor('the open version stored', async () => (await leaves(app)) === '["locked.pdf v2"]');
  const sent = posts('/api/v1/security/remove-password').map(
    (post) => post.parts.find((part) => part.name === 'password')?.value,
  );
  assert.deepEqual(sent, ['not-it', 'user-secret']);
  const [opened] = await app.inPage(OPENED_FILES);
  const stored = Buffer.from((await app.inPage(STORED_BYTES, opened.id)).base64, 'base64');
  assert.ok(!stored.includes(Buffer.from('/Encrypt')), 'the new version is not encrypted');

  await clickWhenReady(app, 'the Undo button', '[data-testid="review-undo"]');
  await waitFor('the locked version back', async () => (await leaves(app)) === '["locked.pdf v1"]');
});

scenario("Change Permissions starts from the file's own restrictions", {}, async (sandbox) => {
  // Made with printing, changes and copying refused, accessibility extraction allowed.
  const pdf = path.join(sandbox.workDir, 'restricted.pdf');
  copyFileSync(path.join(FIXTURES, 'owner-restricted.pdf'), pdf);
  const { app, posts } = await launchWithStandin(sandbox);
  await handOver(sandbox, app, pdf);
  await openTool(app, 'changePermissions');
  await clickWhenReady(
    app,
    'the button once the restrictions are read',
    '[data-testid="changePermissions-submit"]',
  );
  await waitFor('the restricted version stored', async () => (await leaves(app)) === '["restricted.pdf v2"]');
  const [request] = posts('/api/v1/security/add-password');
  assert.deepEqual(
    request.parts.map((part) => [part.name, part.value ?? part.fileName]),
    [
      ['preventAssembly', 'true'],
      ['preventExtractContent', 'true'],
      ['preventExtractForAccessibility', 'false'],
      ['preventFillInForm', 'true'],
      ['preventModify', 'true'],
      ['preventModifyAnnotations', 'true'],
      ['preventPrinting', 'true'],
      ['preventPrintingFaithful', 'true'],
      ['fileInput', 'restricted.pdf'],
    ],
  );
});
