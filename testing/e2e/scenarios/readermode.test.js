// Reader mode ends whenever the address leaves the reader, in the real shell: the
// file library opened over a tool read in reader mode, and "Editor" pressed in the
// documentation after the reader, both show the tools again (they used to keep the
// reader's rail and layout, with "Reader" still marked as the current view).
import { writeFileSync } from 'node:fs';
import path from 'node:path';

import { CLICK_TEXT, OPEN_TOOL } from '../lib/page-actions.js';
import { scenario } from '../lib/scenario.js';
import { pdfFromObjects } from '../lib/small-pdf.js';
import { waitFor } from '../lib/wait.js';
import { handOver, launchWithStandin } from './toolSupport.js';

/** The address and the rail entries marked as the current view. */
const WHERE = `
  return {
    path: location.pathname,
    current: Array.from(document.querySelectorAll('.vq-rail-entry[aria-current="page"]'), (entry) =>
      entry.textContent.trim()),
  };`;

const RAIL = '.vq-rail-entry';

async function press(app, label) {
  await waitFor(`the rail entry "${label}"`, () => app.inPage(CLICK_TEXT, RAIL, label));
}

async function waitWhere(app, what, path, current) {
  let last;
  try {
    return await waitFor(what, async () => {
      last = await app.inPage(WHERE);
      return last.path === path && last.current.join(',') === current.join(',') ? last : null;
    });
  } catch (error) {
    // What the window showed instead tells a slow page from a wrong one.
    error.message += `; last seen: ${JSON.stringify(last)}`;
    throw error;
  }
}

scenario('leaving the reader by another address shows the tools again', {}, async (sandbox) => {
  const source = path.join(sandbox.root, 'notes.pdf');
  writeFileSync(
    source,
    pdfFromObjects([
      '<< /Type /Catalog /Pages 2 0 R >>',
      '<< /Type /Pages /Kids [3 0 R] /Count 1 >>',
      '<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>',
    ]),
  );
  const { app } = await launchWithStandin(sandbox);
  await handOver(sandbox, app, source);

  // Reader mode over an open tool, then the file library.
  await waitFor('Compress to open', () => app.inPage(OPEN_TOOL, 'compress'));
  await waitFor('the address to name the tool', async () => (await app.inPage(WHERE)).path === '/compress');
  await press(app, 'Reader');
  await waitWhere(app, 'the reader over the tool', '/compress', ['Reader']);
  await press(app, 'File library');
  await waitWhere(app, 'the file library without the reader', '/files', ['File library']);

  // The reader, the documentation, then "Editor".
  await press(app, 'Editor');
  await waitWhere(app, 'the editor', '/', ['Editor']);
  await press(app, 'Reader');
  await waitWhere(app, 'the reader', '/reader', ['Reader']);
  await press(app, 'Documentation');
  await waitWhere(app, 'the documentation', '/docs', ['Documentation']);
  await press(app, 'Editor');
  await waitWhere(app, 'the editor after the documentation', '/', ['Editor']);
  await waitFor('the tool picker', () =>
    app.inPage(`return document.querySelector('[data-tool-id="compress"]') !== null;`),
  );
});
