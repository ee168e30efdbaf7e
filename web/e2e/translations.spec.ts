import { afterAll, beforeAll, describe, expect, it } from 'vitest';

import { openPage, startSession, type Session } from './support/browser';

// The server never finishes starting: the frame shows only its own texts.
const STARTING = { responses: { start_backend: { value: null, delayMs: 600_000 } } };

let session: Session;
beforeAll(async () => {
  session = await startSession();
});
afterAll(() => session?.close());

describe('translations in the browser', () => {
  it.each([
    ['en', 'en-US'],
    ['pt-BR', 'pt-BR'],
    ['de-AT', 'de-DE'],
    ['zh-HK', 'zh-TW'],
    ['nb-NO', 'no-NB'],
    ['sw-KE', 'en-US'],
  ])('a browser in %s starts in %s', async (locale, code) => {
    const page = await openPage(session, { context: { locale } });
    await page.goto(session.baseUrl);
    // The rail's name is translated too, so wait for the chosen language rather than a text.
    await page.waitForFunction(
      (expected) =>
        document.documentElement.lang === expected && localStorage.getItem('i18nextLng') === expected,
      code,
    );
    await page.locator('nav').first().waitFor();
    expect(await page.evaluate(() => document.documentElement.lang)).toBe(code);
    expect(
      await page.evaluate(() => [
        localStorage.getItem('i18nextLng'),
        localStorage.getItem('i18nextLng-source'),
      ]),
    ).toEqual([code, '1']);
    await page.context().close();
  });

  it.each([
    ['a missing file', { status: 404, body: '' }],
    ['a broken file', { status: 200, body: '[workbench.empty\ntitle = "unfinished' }],
  ])('shows English texts, not keys, for %s', async (_case, reply) => {
    const page = await openPage(session, { storage: { i18nextLng: 'de-DE' }, bridge: STARTING });
    await page.route('**/locales/de-DE/translation.toml', (route) =>
      route.fulfill({ status: reply.status, body: reply.body, contentType: 'application/toml' }),
    );
    await page.goto(session.baseUrl);
    await page.getByText('Open a PDF to get started').waitFor();
    expect(await page.getByText('workbench.empty.title').count()).toBe(0);
    await page.context().close();
  });

  it('uses a loaded translation and switches to right-to-left for Arabic', async () => {
    const page = await openPage(session, { storage: { i18nextLng: 'de-DE' }, bridge: STARTING });
    await page.route('**/locales/de-DE/translation.toml', (route) =>
      route.fulfill({ status: 200, body: '[workbench.empty]\ntitle = "Öffne eine PDF-Datei"\n' }),
    );
    await page.goto(session.baseUrl);
    await page.getByText('Öffne eine PDF-Datei').waitFor();
    // The language menu lives in the settings.
    await page.getByRole('button', { name: 'Editor' }).waitFor();
    await page.goto(`${session.baseUrl}/settings/general`);

    await page.getByTestId('language-menu').click();
    // Picking a language switches it in place, without a reload.
    await page.locator('[data-language="ar-AR"]').click();
    await page.waitForFunction(() => document.documentElement.dir === 'rtl');
    await page.getByRole('heading').first().waitFor();
    expect(
      await page.evaluate(() => [document.documentElement.dir, localStorage.getItem('i18nextLng-source')]),
    ).toEqual(['rtl', '3']);
    await page.context().close();
  });
});
