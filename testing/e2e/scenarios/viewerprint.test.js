// Printing from the viewer in the real shell: Ctrl+P over the pages hands the print frame
// to the web view's printing (under the driver WebKitGTK answers without showing GTK's
// dialog), and once print() has returned the application is the user's again: the frame
// and its pictures are gone, the focus is back on the page and the viewer's keys work,
// also after printing a second time.
import assert from 'node:assert/strict';

import { By } from 'selenium-webdriver';

import { viewerWith } from '../lib/annotate.js';
import { runProgram } from '../lib/helper-program.js';
import { scenario } from '../lib/scenario.js';
import { pdfFromObjects } from '../lib/small-pdf.js';
import { waitFor } from '../lib/wait.js';

function threePagePdf() {
  const page = (n) => `BT /F1 20 Tf 72 700 Td (Printed page ${n}) Tj ET`;
  return pdfFromObjects([
    '<< /Type /Catalog /Pages 2 0 R >>',
    '<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count 3 >>',
    ...[1, 2, 3].map(
      (n) =>
        `<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 6 0 R >> >> /Contents ${n + 6} 0 R >>`,
    ),
    '<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>',
    ...[1, 2, 3].map((n) => `<< /Length ${page(n).length} >>\nstream\n${page(n)}\nendstream`),
  ]);
}

const PAGE_FIELD = 'input[aria-label="Page number"]';

scenario('printing twice gives the viewer back each time', {}, async (sandbox) => {
  const app = await viewerWith(sandbox, 'printed.pdf', threePagePdf());
  await waitFor('the page field', () =>
    app.inPage(`return Boolean(document.querySelector('${PAGE_FIELD}'));`),
  );

  const press = async (window, keys) => {
    const pressed = await runProgram(process.env.VQ_E2E_XTEST_KEY, [window, keys], sandbox);
    assert.equal(pressed.code, 0, pressed.output);
  };
  const scroller = await app.driver.findElement(By.css('[data-testid="viewer-scroller"]'));
  // Counts the print frames the viewer makes, however briefly they live.
  await app.inPage(`
    window.__printFrames = 0;
    new MutationObserver((changes) => {
      for (const change of changes)
        for (const node of change.addedNodes) if (node.classList?.contains('vq-print-frame')) window.__printFrames += 1;
    }).observe(document.body, { childList: true });`);

  for (const round of [1, 2]) {
    await app.driver.actions().move({ origin: scroller }).perform();
    await app.inPage('document.activeElement?.blur();');
    await press(`pid:${app.pid}`, 'Control_L+p');
    await waitFor(`the print frame made in round ${round}`, () =>
      app.inPage(`return window.__printFrames >= ${round};`),
    );
    await waitFor(`the print frame removed after round ${round}`, () =>
      app.inPage(`return document.querySelector('.vq-print-frame') === null;`),
    );
  }

  // The viewer still takes its keys: End goes to the last page.
  await app.driver.actions().move({ origin: scroller }).perform();
  await press(`pid:${app.pid}`, 'End');
  await waitFor('the last page reached', () =>
    app.inPage(`return document.querySelector('${PAGE_FIELD}').value === '3';`),
  );
});
