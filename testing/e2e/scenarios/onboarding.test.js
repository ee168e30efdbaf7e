// The hidden game in the real window: a flurry of clicks on the brand mark opens it
// only when the server allows it; its bricks show the open file's pages, the pointer
// is captured by a click, and two Escapes close it.
import assert from 'node:assert/strict';
import { writeFileSync } from 'node:fs';
import path from 'node:path';

import { Key } from 'selenium-webdriver';

import { scenario } from '../lib/scenario.js';
import { pdfFromObjects } from '../lib/small-pdf.js';
import { waitFor } from '../lib/wait.js';
import { handOver, launchWithStandin } from './toolSupport.js';

// Twelve quick clicks. Going to the start view with a file open keeps the page busy for a
// while after each one, so the clicks are made together, as a quick user's are, and then handed
// over; the count goes by when each was made.
const BURST_OF_CLICKS = `
  const mark = document.querySelector('[data-brand-mark]');
  if (!mark) return false;
  const clicks = Array.from({ length: 12 }, () => new MouseEvent('click', { bubbles: true, cancelable: true }));
  for (const click of clicks) mark.dispatchEvent(click);
  await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
  return true;`;

const GAME = `
  const game = document.querySelector('[data-testid="brick-game"]');
  return game ? { phase: game.dataset.phase, images: Number(game.dataset.images), locked: document.pointerLockElement !== null } : null;`;

const twoPages = pdfFromObjects([
  '<< /Type /Catalog /Pages 2 0 R >>',
  '<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>',
  '<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 400] >>',
  '<< /Type /Page /Parent 2 0 R /MediaBox [0 0 400 200] >>',
]);

scenario('brand clicks open no game unless the server allows it', {}, async (sandbox) => {
  const { app } = await launchWithStandin(sandbox);
  await waitFor('the clicks on the brand mark', () => app.inPage(BURST_OF_CLICKS));
  assert.equal(await app.inPage(GAME), null);
});

scenario(
  'the game opens on twelve brand clicks with page images, and two Escapes close it',
  {},
  async (sandbox) => {
    const { app } = await launchWithStandin(sandbox, { appConfig: { enableEasterEggs: true } });
    const file = path.join(sandbox.workDir, 'pages.pdf');
    writeFileSync(file, twoPages);
    await handOver(sandbox, app, file);

    await waitFor('the clicks on the brand mark', () => app.inPage(BURST_OF_CLICKS));
    const opened = await waitFor('the game ready with both pages on its bricks', async () => {
      const game = await app.inPage(GAME);
      return game && game.phase === 'ready' && game.images === 2 ? game : null;
    });
    assert.equal(opened.locked, false);

    const field = await app.driver.findElement({ css: '[data-testid="brick-game"]' });
    await app.driver.actions().move({ origin: field }).click().perform();
    const playing = await waitFor('the serve', async () => {
      const game = await app.inPage(GAME);
      return game?.phase === 'playing' ? game : null;
    });
    console.log(`pointer lock in this web view: ${playing.locked ? 'taken' : 'not available'}`);

    await app.driver.actions().sendKeys(Key.ESCAPE).perform();
    await waitFor('the pointer to be released', async () => (await app.inPage(GAME))?.locked === false);
    assert.notEqual(await app.inPage(GAME), null, 'the first Escape only releases the pointer');
    await app.driver.actions().sendKeys(Key.ESCAPE).perform();
    await waitFor('the game to close', async () => (await app.inPage(GAME)) === null);
  },
);
