// Navigation guard: the page cannot leave the application; each refused
// address gets one line in the shell log and the page stays as it was.
import assert from 'node:assert/strict';

import { App } from '../lib/app.js';
import { scenario } from '../lib/scenario.js';
import { waitFor } from '../lib/wait.js';

// Outside the application, yet on this machine should the guard fail, and on a
// port that WebKit itself does not block. (WebKit refuses file: URLs from this
// origin on its own, before the guard is asked.)
const OUTSIDE = 'http://[::1]:45678/outside';

scenario('the page stays on the application when it tries to navigate away', {}, async (sandbox) => {
  const app = await App.launch(sandbox);
  const home = await app.currentUrl();
  await app.inPage(`window.__vqStayed = 'still here';`);
  const blocked = () => sandbox.shellLog().filter((line) => line.startsWith('🚫'));

  await app.driver.executeScript('window.location.href = arguments[0];', OUTSIDE);
  await waitFor('the refusal in the shell log', () => blocked().length > 0);
  assert.deepEqual(blocked(), [`🚫 Blocked webview navigation to: ${OUTSIDE}`]);
  assert.equal(await app.currentUrl(), home);
  assert.equal(await app.inPage('return window.__vqStayed;'), 'still here', 'the page was not reloaded');
  assert.deepEqual(blocked().length, 1, 'one line for one refused navigation');
});
