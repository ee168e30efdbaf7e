// Validating signatures in the real shell: two handed-over PDFs are checked by the
// server, a self-signed signature is judged as needing review and a refused file is
// reported, and the report PDF built in WebKitGTK lands in the download folder.
import assert from 'node:assert/strict';
import { existsSync, readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';

import { runDirectly } from '../lib/app.js';
import { launchWithDownloads } from '../lib/downloads.js';
import { OPENED_FILES } from '../lib/open-files.js';
import { CLICK, OPEN_TOOL } from '../lib/page-actions.js';
import { pdfPageLines } from '../lib/pdfText.js';
import { scenario } from '../lib/scenario.js';
import { helveticaPagePdf } from '../lib/small-pdf.js';
import { waitFor } from '../lib/wait.js';

const SELF_SIGNED = {
  valid: true,
  chainValid: true,
  trustValid: false,
  notExpired: true,
  selfSigned: true,
  revocationStatus: 'not-checked',
  signerName: 'Ada Lovelace',
};
const TEXT_OF = `return document.querySelector(args[0])?.textContent ?? '';`;

scenario('signatures are validated and reported as a PDF', {}, async (sandbox) => {
  const fixtures = path.join(sandbox.root, 'fixtures.json');
  writeFileSync(
    fixtures,
    JSON.stringify({ signatureValidation: { 'signed.pdf': [SELF_SIGNED], 'refused.pdf': 500 } }),
  );
  const inputs = ['signed.pdf', 'refused.pdf'].map((name) => path.join(sandbox.root, name));
  for (const input of inputs) writeFileSync(input, helveticaPagePdf('BT /F1 24 Tf 72 700 Td (Signed) Tj ET'));

  const { app, downloads } = await launchWithDownloads(sandbox, { env: { VQ_STANDIN_FIXTURES: fixtures } });
  const handed = await runDirectly(sandbox, inputs);
  assert.equal(handed.code, 0, handed.output);
  await waitFor('both files in the workbench', async () => (await app.inPage(OPENED_FILES)).length === 2);

  await waitFor('the Validate tool to open', () => app.inPage(OPEN_TOOL, 'validateSignature'));
  await waitFor('the validation to start', () =>
    app.inPage(CLICK, '[data-testid="validateSignature-submit"]'),
  );
  const results = '[data-testid="validation-results"]';
  await waitFor(
    'both files judged',
    async () =>
      (await app.inPage(
        `return document.querySelectorAll('${results} [data-testid="validation-file"]').length;`,
      )) === 2,
  );
  const summary = await app.inPage(TEXT_OF, results);
  for (const text of [
    '2 files evaluated',
    '1 signatures detected',
    '0 fully valid',
    '1 need review',
    '0 invalid',
    'Ada Lovelace',
  ])
    assert.ok(summary.includes(text), `"${text}" in ${summary}`);
  assert.ok(
    (await app.inPage(TEXT_OF, '[data-testid="validation-error"]')).includes(
      'Some files could not be validated.',
    ),
  );

  await waitFor('the PDF report asked for', () =>
    app.inPage(CLICK, '[data-testid="validation-download-pdf"]'),
  );
  const report = path.join(downloads, 'signature-validation-report.pdf');
  const lines = await waitFor(
    'the report in the download folder',
    async () => (existsSync(report) ? await pdfPageLines(readFileSync(report)) : null),
    { timeoutMs: 60000 },
  );
  const text = lines.flat().join('\n');
  for (const wanted of [
    'Signature Validation Report',
    'signed.pdf',
    'refused.pdf',
    'Ada Lovelace',
    'Validated via Vasten Quire',
  ])
    assert.ok(text.includes(wanted), `"${wanted}" in the report:\n${text}`);
});
