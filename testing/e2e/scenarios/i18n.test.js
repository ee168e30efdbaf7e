// Interface language in the real shell: Japanese picked in the settings' language
// menu turns the page Japanese in place, served from the executable's own files, and
// the next start of the application comes up in Japanese from the stored choice.
import assert from 'node:assert/strict';

import { By } from 'selenium-webdriver';

import { App } from '../lib/app.js';
import { scenario } from '../lib/scenario.js';
import { waitFor } from '../lib/wait.js';

const NAVIGATION_LABEL = { 'en-US': 'Main navigation', 'ja-JP': 'メインナビゲーション' };

// The first start on a loaded machine can take a while to draw the frame; a wait that
// ends names the language and navigation the page did show.
async function frameIn(app, code) {
  try {
    return await waitFor(
      `the frame in ${code}`,
      () =>
        app.inPage(
          `return document.readyState === 'complete' && document.documentElement.lang === args[0] &&
            Boolean(document.querySelector('nav[aria-label="' + args[1] + '"]'));`,
          code,
          NAVIGATION_LABEL[code],
        ),
      { timeoutMs: 60000 },
    );
  } catch (error) {
    const shown = await app
      .inPage(
        `return { lang: document.documentElement.lang, navigation: [...document.querySelectorAll('nav')].map((nav) => nav.getAttribute('aria-label')) };`,
      )
      .catch((reason) => ({ unreadable: String(reason) }));
    throw new Error(`${error.message}; the page showed ${JSON.stringify(shown)}`);
  }
}

// Texts that are a lookup key rather than words: a failed lookup shows these.
const RAW_KEYS = `
  const keyLike = /^[a-z][A-Za-z0-9]*(\\.[A-Za-z0-9_-]+)+$/;
  const texts = [];
  const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
  while (walker.nextNode()) texts.push(walker.currentNode.textContent.trim());
  for (const element of document.querySelectorAll('[aria-label], [placeholder], [title]')) {
    for (const name of ['aria-label', 'placeholder', 'title']) texts.push(element.getAttribute(name) ?? '');
  }
  return texts.filter((text) => keyLike.test(text));`;

scenario(
  'Japanese picked in the language menu is the interface language after a restart',
  {},
  async (sandbox) => {
    const first = await App.launch(sandbox);
    await frameIn(first, 'en-US');
    // The English (US) file the executable serves carries the singular of count texts;
    // asked for by name, since the machine's own language may be another English. The
    // frame draws English from the code's texts and reads the file once it is up.
    await waitFor('the English file read', () =>
      first.inPage(
        `return Object.keys(window.i18next.getResourceBundle('en-US', 'translation') ?? {}).length > 0;`,
      ),
    );
    assert.deepEqual(
      await first.inPage(`
      return [1, 2].flatMap((count) => [
        window.i18next.t('filesPage.itemCount', { lng: 'en-US', count, defaultValue: '{{count}} items' }),
        window.i18next.t('pageEditor.pageCount', { lng: 'en-US', count, defaultValue: '{{count}} pages' }),
      ]);`),
      ['1 item', '1 page', '2 items', '2 pages'],
    );
    await first.driver.executeScript(`setTimeout(() => window.location.assign('/settings/general'), 0);`);
    await waitFor('the language menu', () =>
      first.inPage(`return Boolean(document.querySelector('[data-testid="language-menu"]'));`),
    );
    await first.driver.findElement(By.css('[data-testid="language-menu"]')).click();
    // The menu opens with a transition: wait until the entry shows before using it.
    const choice = await waitFor('the Japanese entry shown', async () => {
      const [found] = await first.driver.findElements(By.css('[data-language="ja-JP"]'));
      return found && (await found.isDisplayed()) ? found : null;
    });
    assert.equal(
      await first.inPage(`return document.querySelector('[data-language="ja-JP"]').textContent;`),
      '日本語',
    );
    assert.equal(
      (await first.driver.findElements(By.css('[data-language="bo-CN"]'))).length,
      0,
      'the unused Tibetan file is not offered',
    );
    // The pick switches in place: a reload, with its loading page, would drop this mark.
    await first.inPage('window.__vqSamePage = true; return true;');
    await choice.click();

    // The settings turn Japanese without the page starting again.
    await frameIn(first, 'ja-JP');
    assert.equal(await first.inPage('return window.__vqSamePage === true;'), true, 'the page was reloaded');
    await waitFor('the settings heading in Japanese', () =>
      first.inPage(
        `return [...document.querySelectorAll('h1, h2, h3')].some((h) => h.textContent.trim() === '一般');`,
      ),
    );
    assert.deepEqual(
      await first.inPage(
        `return [localStorage.getItem('i18nextLng'), localStorage.getItem('i18nextLng-source')];`,
      ),
      ['ja-JP', '3'],
    );
    await first.closeWindow();
    assert.equal(await first.waitForExit(), 0);
    await first.dispose();

    const second = await App.launch(sandbox);
    await frameIn(second, 'ja-JP');
    assert.deepEqual(
      await second.inPage(`
      const reply = await fetch('/locales/ja-JP/translation.toml');
      return [reply.status, document.documentElement.dir, window.i18next.hasResourceBundle('ja-JP', 'translation')];`),
      [200, 'ltr', true],
    );
    await waitFor('the frame texts in Japanese', async () => {
      const text = await second.inPage(`return document.body.innerText;`);
      return text.includes('設定') && !text.includes('Settings');
    });
    assert.deepEqual(await second.inPage(RAW_KEYS), []);
  },
);
