// Shared by the picker's real-window scenarios: the started main view and key presses
// sent as the user's keyboard would (through WebDriver's input actions).
import { App } from '../lib/app.js';
import { waitFor } from '../lib/wait.js';

export async function startedWithSearch(sandbox) {
  const app = await App.launch(sandbox);
  await waitFor('the main view', () =>
    app.inPage(`return document.querySelector('nav[aria-label="Main navigation"]') !== null
      && document.querySelector('input[role="combobox"]') !== null;`),
  );
  return app;
}

export async function press(app, modifiers, key) {
  let actions = app.driver.actions();
  for (const modifier of modifiers) actions = actions.keyDown(modifier);
  actions = actions.sendKeys(key);
  for (const modifier of [...modifiers].reverse()) actions = actions.keyUp(modifier);
  await actions.perform();
}

export const SEARCH_FOCUSED = `return document.activeElement?.getAttribute('role') === 'combobox';`;
