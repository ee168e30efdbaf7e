// Tools through the picker's keys in the real window: a tool found by the
// search opens with its address and panel, and a tool shortcut reaches the page
// but not a text field.
import assert from 'node:assert/strict';

import { Key } from 'selenium-webdriver';

import { scenario } from '../lib/scenario.js';
import { waitFor } from '../lib/wait.js';
import { press, SEARCH_FOCUSED, startedWithSearch } from './pickerSupport.js';

scenario(
  'a tool found by the search opens with its address and panel, and Ctrl+Alt+3 opens merge',
  {},
  async (sandbox) => {
    const app = await startedWithSearch(sandbox);
    await press(app, [Key.CONTROL], 'k');
    await waitFor('the search box to take the focus', () => app.inPage(SEARCH_FOCUSED));
    await app.driver
      .switchTo()
      .activeElement()
      .then((box) => box.sendKeys('tools: compres'));
    await waitFor('Compress among the results', () =>
      app.inPage(
        `return document.querySelector('[role="option"]')?.textContent.includes('Compress') ?? false;`,
      ),
    );
    await app.driver
      .switchTo()
      .activeElement()
      .then((box) => box.sendKeys(Key.ENTER));
    await waitFor('the compress address and panel', () =>
      app.inPage(`return window.location.pathname === '/compress'
        && document.querySelector('.vq-picker-panel[data-tool="compress"] h2')?.textContent === 'Compress';`),
    );

    await app.inPage(
      `document.querySelector('button[aria-label="Back to all tools"]').click(); return true;`,
    );
    await waitFor('the picker again', () => app.inPage(`return window.location.pathname === '/';`));
    // In a text field the keys are the field's: typed after the shortcut, a letter
    // that lands there shows the shortcut has been passed over.
    await press(app, [Key.CONTROL], 'k');
    await waitFor('the search box to take the focus', () => app.inPage(SEARCH_FOCUSED));
    await press(app, [Key.CONTROL, Key.ALT], '3');
    await press(app, [], 'x');
    await waitFor('the letter in the search box', () =>
      app.inPage(`return document.activeElement?.value === 'x';`),
    );
    assert.equal(await app.inPage(`return window.location.pathname;`), '/');

    await app.inPage(`document.activeElement?.blur(); return true;`);
    await press(app, [Key.CONTROL, Key.ALT], '3');
    await waitFor('merge by its shortcut', () =>
      app.inPage(`return window.location.pathname === '/merge'
        && document.querySelector('.vq-picker-panel[data-tool="merge"]') !== null;`),
    );
  },
);
