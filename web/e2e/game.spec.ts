// The hidden game in Chromium: a flurry of clicks on the brand mark opens it only when the
// server's configuration allows it; its bricks carry the open file's pages; a click serves,
// and two Escapes (the first releasing the pointer) close it.
//
// The page here has no pointer lock, so the paddle follows the pointer as in a web view
// without one. Chromium's headless shell stops making frames while the pointer is locked: on
// a bare page with a drawing loop and nothing of ours, a locked pointer got 1–3 frames in
// 1.5 s and an Escape took 3–16 s to be delivered, quiet machine, and past two minutes on a
// busy one. The locked pointer is checked where users meet it, in the web view's journey.
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';

import { blankPdf, startToolRig, type ToolRig } from './support/toolRig';

let rig: ToolRig;
let files: Record<string, string>;
beforeAll(async () => {
  rig = await startToolRig();
  files = { '/home/u/pages.pdf': await blankPdf('pages', 2) };
});
afterAll(async () => {
  await rig?.close();
});

/** Twelve clicks made together, as a quick user's are; answers once two frames have passed. */
async function clickBrandTwelveTimes(page: Page) {
  await page.locator('[data-brand-mark]').waitFor();
  await page.evaluate(async () => {
    const mark = document.querySelector('[data-brand-mark]')!;
    for (let click = 0; click < 12; click += 1)
      mark.dispatchEvent(new MouseEvent('click', { bubbles: true, cancelable: true }));
    await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
  });
}

const NO_POINTER_LOCK = `Object.defineProperty(Element.prototype, 'requestPointerLock', { value: undefined });`;

const game = (page: Page) =>
  page.evaluate(() => {
    const element = document.querySelector<HTMLElement>('[data-testid="brick-game"]');
    return element
      ? {
          phase: element.dataset.phase,
          images: Number(element.dataset.images),
          locked: document.pointerLockElement !== null,
        }
      : null;
  });

describe('hidden game', { timeout: 120_000 }, () => {
  it.each([
    ['without the flag', {}],
    ['with the flag off', { appConfig: { enableEasterEggs: false } }],
  ])('stays closed %s', async (_, fixture) => {
    const page = await rig.open('/rotate', 'rotate-submit', files, fixture);
    await clickBrandTwelveTimes(page);
    expect(await game(page)).toBeNull();
    await page.context().close();
  });

  it('opens with the pages as bricks, serves on a click, and closes on the second Escape', async () => {
    const page = await rig.open(
      '/rotate',
      'rotate-submit',
      files,
      { appConfig: { enableEasterEggs: true } },
      undefined,
      undefined,
      NO_POINTER_LOCK,
    );
    await clickBrandTwelveTimes(page);
    await page.waitForFunction(() => {
      const element = document.querySelector<HTMLElement>('[data-testid="brick-game"]');
      return element?.dataset.phase === 'ready' && element.dataset.images === '2';
    });

    await page.getByTestId('brick-game').click();
    await page.waitForFunction(
      () => document.querySelector<HTMLElement>('[data-testid="brick-game"]')?.dataset.phase === 'playing',
    );

    await page.keyboard.press('Escape');
    expect(await game(page), 'the first Escape only releases the pointer').not.toBeNull();
    await page.keyboard.press('Escape');
    await page.getByTestId('brick-game').waitFor({ state: 'detached' });
    await page.context().close();
  });
});
