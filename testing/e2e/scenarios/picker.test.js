// The tool picker's keys in the real window: GTK has to hand Ctrl+K and the
// tool shortcuts to the page, and the page's search and shortcuts act on them.
import assert from 'node:assert/strict';

import { Key } from 'selenium-webdriver';

import { scenario } from '../lib/scenario.js';
import { waitFor } from '../lib/wait.js';
import { press, SEARCH_FOCUSED, startedWithSearch } from './pickerSupport.js';

const location = `return window.location.pathname + window.location.hash;`;

scenario('Ctrl+K opens the search, and a chosen setting opens its page', {}, async (sandbox) => {
  const app = await startedWithSearch(sandbox);
  await app.inPage(`document.body.focus(); return true;`);
  assert.equal(await app.inPage(SEARCH_FOCUSED), false);

  await press(app, [Key.CONTROL], 'k');
  await waitFor('the search box to take the focus', () => app.inPage(SEARCH_FOCUSED));

  await app.driver
    .switchTo()
    .activeElement()
    .then((box) => box.sendKeys('settings: theme'));
  await waitFor('the setting among the results', () =>
    app.inPage(
      `return [...document.querySelectorAll('[role="option"]')].some((option) => option.textContent.includes('Theme'));`,
    ),
  );
  await app.driver
    .switchTo()
    .activeElement()
    .then((box) => box.sendKeys(Key.ENTER));
  await waitFor(
    'the settings page at the appearance block',
    async () => (await app.inPage(location)) === '/settings/general#appearance',
  );
});
