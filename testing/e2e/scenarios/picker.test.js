// The tool picker's keys in the real window: GTK has to hand Ctrl+K and the
// tool shortcuts to the page, and the page's search and shortcuts act on them.
import assert from 'node:assert/strict';

import { Key } from 'selenium-webdriver';

import { App } from '../lib/app.js';
import { scenario } from '../lib/scenario.js';
import { waitFor } from '../lib/wait.js';

async function started(sandbox) {
  const app = await App.launch(sandbox);
  await waitFor('the main view', () =>
    app.inPage(`return document.querySelector('nav[aria-label="Main navigation"]') !== null
      && document.querySelector('input[role="combobox"]') !== null;`),
  );
  return app;
}

async function press(app, modifiers, key) {
  let actions = app.driver.actions();
  for (const modifier of modifiers) actions = actions.keyDown(modifier);
  actions = actions.sendKeys(key);
  for (const modifier of [...modifiers].reverse()) actions = actions.keyUp(modifier);
  await actions.perform();
}

const searchFocused = `return document.activeElement?.getAttribute('role') === 'combobox';`;
const location = `return window.location.pathname + window.location.hash;`;

scenario('Ctrl+K opens the search, and a chosen setting opens its page', {}, async (sandbox) => {
  const app = await started(sandbox);
  await app.inPage(`document.body.focus(); return true;`);
  assert.equal(await app.inPage(searchFocused), false);

  await press(app, [Key.CONTROL], 'k');
  await waitFor('the search box to take the focus', () => app.inPage(searchFocused));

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

scenario(
  'a tool found by the search opens with its address and panel, and Ctrl+Alt+3 opens merge',
  { skip: 'waits for the built tool registry' },
  async (sandbox) => {
    const app = await started(sandbox);
    await press(app, [Key.CONTROL], 'k');
    await waitFor('the search box to take the focus', () => app.inPage(searchFocused));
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
    await app.inPage(`document.activeElement?.blur(); return true;`);
    await press(app, [Key.CONTROL, Key.ALT], '3');
    await waitFor('merge by its shortcut', () =>
      app.inPage(`return window.location.pathname === '/merge'
        && document.querySelector('.vq-picker-panel[data-tool="merge"]') !== null;`),
    );
  },
);
