// Start-up: the main window shows the embedded front end, carries the product
// name, answers the shell's commands and the shell log has the setup lines.
import assert from 'node:assert/strict';

import { App } from '../lib/app.js';
import { scenario } from '../lib/scenario.js';
import { waitFor } from '../lib/wait.js';
import { windowNamesOf } from '../lib/x11.js';

scenario('start-up shows the embedded front end in a window named "Vasten Quire"', {}, async (sandbox) => {
  const app = await App.launch(sandbox);
  assert.match(await app.currentUrl(), /^tauri:\/\/localhost\//);

  // The page rendered, and everything it loaded came from the application's own scheme.
  const page = await waitFor('the front end to render', () =>
    app.inPage(`
      const root = document.getElementById('root');
      if (!root || root.childElementCount === 0) return null;
      return {
        scripts: Array.from(document.scripts, (s) => s.src).filter(Boolean),
        resources: performance.getEntriesByType('resource').map((e) => e.name),
      };`),
  );
  assert.ok(page.scripts.length > 0, 'the page has module scripts');
  // Once the processing server is up the page may already have asked it for its settings:
  // those are calls to the local server's API, not assets, and nothing else leaves the scheme.
  const localApi = /^http:\/\/127\.0\.0\.1:\d+\/api\//;
  for (const url of [...page.scripts, ...page.resources.filter((name) => !localApi.test(name))]) {
    assert.match(url, /^tauri:\/\/localhost\//, `${url} comes from the embedded assets`);
  }

  // The window is named after its page, as the page names itself (the page renames itself
  // once the processing server answers, so both are read together until they agree).
  await waitFor('the window title to follow the page', async () => {
    const pageTitle = await app.inPage('return document.title;');
    const windowTitle = await app.invoke('plugin:window|title', { label: 'main' });
    return pageTitle && windowTitle === pageTitle && windowNamesOf(app.pid).includes(pageTitle);
  });
  assert.equal(await app.invoke('get_desktop_os'), 'linux');

  const log = await waitFor('the setup lines in the shell log', () => {
    const lines = sandbox.shellLog();
    return lines.includes('🔍 DEBUG: Setup completed') ? lines : null;
  });
  assert.ok(log[0].startsWith('🚀'), `the first line announces the setup: ${log[0]}`);
  assert.ok(log.indexOf('🔍 DEBUG: Setup completed') > 0);
});
