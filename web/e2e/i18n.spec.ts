import { readdirSync, readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import type { Page } from 'playwright-core';
import { parse } from 'smol-toml';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';

import { openPage, startSession, type Session } from './support/browser';

const LOCALES = fileURLToPath(new URL('../dist-e2e/locales', import.meta.url));
// The server never finishes starting: the frame shows only its own texts.
const STARTING = { responses: { start_backend: { value: null, delayMs: 600_000 } } };
// Shipped beside the others without being offered in the menu.
const UNOFFERED = 'bo-CN';
// The room the language menu keeps from the window's edges.
const MENU_EDGE_PX = 16;

function flatten(table: Record<string, unknown>, prefix = '', into = new Map<string, string>()) {
  for (const [name, value] of Object.entries(table)) {
    const key = prefix ? `${prefix}.${name}` : name;
    if (typeof value === 'string') into.set(key, value);
    else flatten(value as Record<string, unknown>, key, into);
  }
  return into;
}

function readTexts(code: string): Map<string, string> {
  return flatten(parse(readFileSync(`${LOCALES}/${code}/translation.toml`, 'utf8')));
}

const english = readTexts('en-US');
const translatedCodes = readdirSync(LOCALES)
  .filter((code) => code !== 'en-US' && code !== UNOFFERED)
  .sort();

/**
 * English texts that may not show in a language: the language translates the text
 * differently, and no key with that English text reads the same in the language.
 */
function englishFallbacks(code: string): string[] {
  const texts = readTexts(code);
  // A language may use an English word as its own translation of another text (Italian
  // "Download" for "Downloads"); such a word on the page is not a fallback.
  const ownWords = new Set(texts.values());
  const byEnglish = new Map<string, string[]>();
  for (const [key, text] of english) byEnglish.set(text, [...(byEnglish.get(text) ?? []), key]);
  return [...byEnglish]
    .filter(([text, keys]) => {
      const translations = keys.map((key) => texts.get(key) ?? texts.get(`${key}_other`));
      return (
        text.trim().length > 1 &&
        translations.some((t) => t && t !== text) &&
        !translations.includes(text) &&
        !ownWords.has(text)
      );
    })
    .map(([text]) => text);
}

/** Visible texts and labels of the page that are raw keys or English where a translation exists. */
function untranslated(page: Page, fallbacks: string[]) {
  return page.evaluate((forbidden) => {
    const keyLike = /^[a-z][A-Za-z0-9]*(\.[A-Za-z0-9_-]+)+$/;
    const texts: string[] = [];
    const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
    while (walker.nextNode()) {
      const parent = walker.currentNode.parentElement;
      if (parent && parent.closest('[lang]:not(html)') === null && parent.checkVisibility()) {
        texts.push(walker.currentNode.textContent?.trim() ?? '');
      }
    }
    for (const element of document.querySelectorAll('[aria-label], [placeholder], [title]')) {
      if (element.closest('[lang]:not(html)') !== null) continue;
      for (const name of ['aria-label', 'placeholder', 'title']) texts.push(element.getAttribute(name) ?? '');
    }
    const english = new Set(forbidden);
    return {
      rawKeys: texts.filter((text) => keyLike.test(text)),
      english: [...new Set(texts.filter((text) => english.has(text)))],
    };
  }, fallbacks);
}

async function pickLanguage(page: Page, baseUrl: string, code: string): Promise<void> {
  await page.goto(`${baseUrl}/settings/general`);
  await page.getByTestId('language-menu').click();
  // The switch happens in place: a reload (with its loading page) would drop this mark.
  await page.evaluate(() => ((window as unknown as { vqSamePage?: boolean }).vqSamePage = true));
  await page.locator(`[data-language="${code}"]`).click();
  await page.waitForFunction((wanted) => document.documentElement.lang === wanted, code);
  await page.locator('nav.vq-rail').waitFor();
  expect(await page.evaluate(() => (window as unknown as { vqSamePage?: boolean }).vqSamePage)).toBe(true);
}

let session: Session;
let page: Page;
beforeAll(async () => {
  session = await startSession();
  page = await openPage(session, { bridge: STARTING });
});
afterAll(() => session?.close());

describe('each translated language picked from the menu', () => {
  it('offers every translated language and not the unused Tibetan file', async () => {
    await page.goto(`${session.baseUrl}/settings/general`);
    await page.getByTestId('language-menu').click();
    const offered = await page
      .locator('[data-language]')
      .evaluateAll((items) => items.map((item) => item.getAttribute('data-language')));
    expect(offered).toEqual(expect.arrayContaining(translatedCodes));
    expect(offered).not.toContain(UNOFFERED);
    await page.keyboard.press('Escape');
  });

  it.each(translatedCodes)(
    '%s renders the settings and the workbench frame in its own words',
    async (code) => {
      const fallbacks = englishFallbacks(code);
      await pickLanguage(page, session.baseUrl, code);
      expect(await untranslated(page, fallbacks)).toEqual({ rawKeys: [], english: [] });

      await page.goto(session.baseUrl);
      await page.locator('nav.vq-rail').waitFor();
      await page.waitForFunction(() => document.readyState === 'complete');
      expect(await untranslated(page, fallbacks)).toEqual({ rawKeys: [], english: [] });
    },
  );
});

describe('text direction', () => {
  it.each([
    ['ar-AR', 'rtl'],
    ['de-DE', 'ltr'],
  ])('%s lays the frame out %s', async (code, direction) => {
    await pickLanguage(page, session.baseUrl, code);
    const layout = await page.evaluate(() => {
      const rail = document.querySelector('nav.vq-rail')!.getBoundingClientRect();
      return { dir: document.documentElement.dir, railOnRight: rail.left > window.innerWidth / 2 };
    });
    expect(layout).toEqual({ dir: direction, railOnRight: direction === 'rtl' });
  });

  it.each(['ar-AR', 'de-DE'])('%s opens the language menu clear of the window edges', async (code) => {
    await pickLanguage(page, session.baseUrl, code);
    // Picked in place, the language menu has just closed; the check opens it afresh.
    await page.locator('.mantine-Menu-dropdown').waitFor({ state: 'detached' });
    for (const width of [1030, 1280]) {
      await page.setViewportSize({ width, height: 800 });
      await page.getByTestId('language-menu').click();
      const menu = page.locator('.mantine-Menu-dropdown');
      await menu.waitFor();
      // The dropdown settles where its placement puts it once it has measured itself.
      await page.waitForFunction(() => {
        const box = document.querySelector('.mantine-Menu-dropdown')?.getBoundingClientRect();
        return (
          box !== undefined &&
          box.width > 0 &&
          getComputedStyle(document.querySelector('.mantine-Menu-dropdown')!).opacity === '1'
        );
      });
      const box = (await menu.boundingBox())!;
      expect(box.x).toBeGreaterThanOrEqual(MENU_EDGE_PX - 1);
      expect(width - (box.x + box.width)).toBeGreaterThanOrEqual(MENU_EDGE_PX - 1);
      await page.keyboard.press('Escape');
      await menu.waitFor({ state: 'hidden' });
    }
    await page.setViewportSize({ width: 1280, height: 800 });
  });
});

describe('plural forms', () => {
  it.each([
    ['pl-PL', ['1 plik', '2 pliki', '5 plików', '22 pliki']],
    ['ru-RU', ['1 файл', '2 файла', '5 файлов', '22 файла']],
    ['hr-HR', ['1 datoteka', '2 datoteke', '5 datoteka', '22 datoteke']],
    ['sl-SI', ['1 datoteka', '2 datoteki', '5 datotek', '22 datotek']],
    ['ga-IE', ['1 chomhad', '2 chomhad', '5 chomhad', '22 comhad']],
  ])('%s counts files for 1, 2, 5 and 22', async (code, expected) => {
    await pickLanguage(page, session.baseUrl, code);
    const rendered = await page.evaluate(() => {
      // The page publishes its translation library on the global object.
      const library = (window as unknown as { i18next: { t(key: string, options: object): string } }).i18next;
      return [1, 2, 5, 22].map((count) =>
        library.t('files.count', { count, defaultValue: '{{count}} files' }),
      );
    });
    expect(rendered).toEqual(expected);
  });

  it('en-US says "1 item" and "1 page" from the English file, and counts on in the plural', async () => {
    await pickLanguage(page, session.baseUrl, 'de-DE');
    await pickLanguage(page, session.baseUrl, 'en-US');
    const rendered = await page.evaluate(() => {
      const library = (window as unknown as { i18next: { t(key: string, options: object): string } }).i18next;
      return [
        ['filesPage.itemCount', '{{count}} items'],
        ['pageEditor.pageCount', '{{count}} pages'],
        ['fileEditor.pages', '{{count}} pages'],
      ].flatMap(([key, english]) => [1, 3].map((count) => library.t(key!, { count, defaultValue: english })));
    });
    expect(rendered).toEqual(['1 item', '3 items', '1 page', '3 pages', '1 page', '3 pages']);
  });
});
