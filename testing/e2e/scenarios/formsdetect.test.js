// Auto Form Detection in the real shell: a handed-over report.PDF is sent with the
// Thorough threshold, the fillable copy is kept as report_form.pdf, and the summary the
// server sends in a header (read across origins by WebKitGTK) shows as the results.
import assert from 'node:assert/strict';
import { writeFileSync } from 'node:fs';
import path from 'node:path';

import { CLICK, CLICK_TEXT, OPEN_TOOL } from '../lib/page-actions.js';
import { scenario } from '../lib/scenario.js';
import { helveticaPagePdf } from '../lib/small-pdf.js';
import { waitFor } from '../lib/wait.js';
import { STORED_LEAVES } from '../lib/workbench.js';
import { handOver, launchWithStandin } from './toolSupport.js';

scenario('fields are detected and the summary shows with the fillable copy', {}, async (sandbox) => {
  const input = path.join(sandbox.root, 'report.PDF');
  writeFileSync(input, helveticaPagePdf('BT /F1 24 Tf 72 700 Td (Name: ______) Tj ET'));

  const { app, posts } = await launchWithStandin(sandbox);
  await handOver(sandbox, app, input);
  await waitFor(
    'the handed-over PDF in the workbench',
    async () => JSON.stringify(await app.inPage(STORED_LEAVES)) === JSON.stringify(['report.PDF v1']),
  );

  await waitFor('Auto Form Detection to open', () => app.inPage(OPEN_TOOL, 'autoFormDetection'));
  await waitFor('the Thorough sensitivity', async () => {
    const hint = await app.inPage(`return document.body.textContent;`);
    if (hint.includes('Finds more fields, but may add some where none belong.')) return true;
    await app.inPage(CLICK_TEXT, 'label', 'Thorough');
    return false;
  });
  await waitFor('the detection to run', () => app.inPage(CLICK, '[data-testid="autoFormDetection-submit"]'));

  const results = await waitFor('the detection results', () =>
    app.inPage(`return document.querySelector('[data-testid="detection-results"]')?.textContent ?? null;`),
  );
  assert.match(results, /3 fillable fields added/);
  assert.match(results, /Text fields: 2.*Checkboxes: 1/);
  assert.doesNotMatch(results, /Across/);
  await waitFor(
    'the fillable copy stored',
    async () => JSON.stringify(await app.inPage(STORED_LEAVES)) === JSON.stringify(['report_form.pdf v2']),
  );
  const [detect] = posts('/api/v1/form/form-detection/detect');
  const parts = Object.fromEntries(detect.parts.map((part) => [part.name, part.value ?? part.fileName]));
  assert.equal(parts.applyToPdf, 'true');
  assert.equal(parts.confThreshold, '0.18');
});
