// Following links in the real shell: a link to page 3 scrolls there; a web link is handed
// to the desktop's handler for web addresses (here a recorder the scenario installs), once
// per click; a script link is handed to nothing.
import assert from 'node:assert/strict';

import { By } from 'selenium-webdriver';

import { viewerWith } from '../lib/annotate.js';
import { recordOpenedAddresses } from '../lib/desktop-handler.js';
import { scenario } from '../lib/scenario.js';
import { pdfFromObjects } from '../lib/small-pdf.js';
import { waitFor } from '../lib/wait.js';

/** Three pages; page 1 holds a link to page 3, a web link and a script link, one under the other. */
function linkedPdf() {
  const text = (n) => `BT /F1 20 Tf 72 740 Td (Linked page ${n}) Tj ET`;
  const link = (y, action) =>
    `<< /Type /Annot /Subtype /Link /Rect [72 ${y} 400 ${y + 60}] /Border [0 0 0] ${action} >>`;
  return pdfFromObjects([
    '<< /Type /Catalog /Pages 2 0 R >>',
    '<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count 3 >>',
    '<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 6 0 R >> >> /Contents 7 0 R /Annots [10 0 R 11 0 R 12 0 R] >>',
    '<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 6 0 R >> >> /Contents 8 0 R >>',
    '<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 6 0 R >> >> /Contents 9 0 R >>',
    '<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>',
    ...[1, 2, 3].map((n) => `<< /Length ${text(n).length} >>\nstream\n${text(n)}\nendstream`),
    link(600, '/Dest [5 0 R /XYZ 0 792 0]'),
    link(450, '/A << /S /URI /URI (https://example.org/docs) >>'),
    link(300, '/A << /S /URI /URI (javascript:alert(1)) >>'),
  ]);
}

const PAGE_FIELD = 'input[aria-label="Page number"]';

scenario(
  'a page link jumps, a web link opens once in the desktop handler, a script link nowhere',
  {},
  async (sandbox) => {
    // The desktop's handler for web (and script) addresses records each address it is given.
    const opened = recordOpenedAddresses(sandbox);

    const app = await viewerWith(sandbox, 'linked.pdf', linkedPdf());
    await waitFor(
      'the three links of page 1',
      () =>
        app.inPage(
          `return document.querySelectorAll('.vq-page[data-page-index="0"] .vq-link').length === 3;`,
        ),
      { timeoutMs: 60000 },
    );
    const links = await app.driver.findElements(By.css('.vq-page[data-page-index="0"] .vq-link'));
    const kinds = await Promise.all(links.map((link) => link.getAttribute('data-link-kind')));
    assert.deepEqual(kinds, ['page', 'url', 'url'], 'one page link and two address links');

    // The script link first: nothing may be handed to the desktop for it.
    await links[2].click();
    await links[1].click();
    await waitFor('the web address handed to the desktop', () => opened().length > 0);
    await links[0].click();
    await waitFor('the page link followed to page 3', () =>
      app.inPage(`return document.querySelector('${PAGE_FIELD}')?.value === '3';`),
    );
    assert.deepEqual(opened(), ['https://example.org/docs'], 'only the web address, once');
    // The user's browser keeps the user's cache folder, not the application's own.
    assert.deepEqual(opened.cacheFolders(), [sandbox.cacheHome]);
  },
);
