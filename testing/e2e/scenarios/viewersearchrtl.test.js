// Searching a right-to-left line in the real shell: a Hebrew line of two words, each
// word searched in turn; the mark of the second word in reading order lies left of the
// first's, where the page draws it.
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { By, Key } from 'selenium-webdriver';

import { viewerWith } from '../lib/annotate.js';
import { scenario } from '../lib/scenario.js';
import { waitFor } from '../lib/wait.js';

const requireWeb = createRequire(
  path.join(path.dirname(fileURLToPath(import.meta.url)), '..', '..', '..', 'web', 'package.json'),
);
const FIRST = 'שלום';
const SECOND = 'עולם';

async function hebrewPdf() {
  const { PDFDocument } = requireWeb('pdf-lib');
  const fontkit = requireWeb('@pdf-lib/fontkit');
  const document = await PDFDocument.create();
  document.registerFontkit(fontkit);
  const font = await document.embedFont(
    readFileSync('/usr/share/fonts/truetype/noto/NotoSansHebrew-Regular.ttf'),
  );
  document.addPage([612, 792]).drawText(`${FIRST} ${SECOND}`, { x: 72, y: 692, size: 24, font });
  return document.save();
}

const MARK_X = `const mark = document.querySelector('.vq-page[data-page-index="0"] .vq-search-marks rect[data-active]');
  return mark ? Number(mark.getAttribute('x')) : null;`;

scenario('a word of a right-to-left line is marked where it is drawn', {}, async (sandbox) => {
  const app = await viewerWith(sandbox, 'hebrew.pdf', await hebrewPdf());
  const scroller = await app.driver.findElement(By.css('[data-testid="viewer-scroller"]'));
  await app.driver.actions().move({ origin: scroller }).perform();
  await app.driver.actions().keyDown(Key.CONTROL).sendKeys('f').keyUp(Key.CONTROL).perform();
  const field = await app.driver.findElement(By.css('input[aria-label="Search in document"]'));
  await waitFor('the search field focused', () =>
    app.inPage(`return document.activeElement?.getAttribute('aria-label') === 'Search in document';`),
  );

  await field.sendKeys(FIRST);
  let first = null;
  await waitFor('the first word marked', async () => {
    first = await app.inPage(MARK_X);
    return first !== null;
  });
  await field.sendKeys(Key.BACK_SPACE.repeat(FIRST.length), SECOND);
  await waitFor(
    'the second word marked left of the first',
    async () => {
      const second = await app.inPage(MARK_X);
      return second !== null && second < first - 20;
    },
    { timeoutMs: 30000 },
  );
});
