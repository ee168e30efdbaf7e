// Shutdown: closing the window asks the server to stop through its shutdown
// file, the server and the application end, exit status 0, nothing left behind;
// a page that dies while the application waits for it to finish does not take the
// application down with it.
import assert from 'node:assert/strict';
import { existsSync, readFileSync } from 'node:fs';

import { App } from '../lib/app.js';
import { inWindow, startWithInspector } from '../lib/inspector.js';
import { descendantsRunning, isAlive, waitForNoProcesses } from '../lib/processes.js';
import { scenario } from '../lib/scenario.js';
import { waitFor } from '../lib/wait.js';

scenario('closing the window stops the server and ends the application', {}, async (sandbox) => {
  const app = await App.launch(sandbox);
  await waitFor('the stand-in to start', () => existsSync(sandbox.standinDumpFile), { timeoutMs: 60000 });
  const server = JSON.parse(readFileSync(sandbox.standinDumpFile, 'utf8'));
  const shutdownFile = server.env.TARNWELL_PDF_SHUTDOWN_FILE;
  assert.ok(shutdownFile, 'the server was told its shutdown file');

  await app.closeWindow();
  assert.equal(await app.waitForExit(), 0);
  assert.equal(readFileSync(shutdownFile, 'utf8'), 'stop');
  assert.equal(isAlive(server.pid), false, 'the stand-in has ended');
  const left = await waitForNoProcesses(sandbox.marker, { except: [app.driverProcess.child.pid] });
  assert.deepEqual(left, [], 'no process of the scenario is left but the WebDriver');
});

// The system asks the application to end (as at log-out) while its page cannot answer, and the
// page's process then ends too. The application waits for the page to finish its writes; when
// the page's process ends in that wait, the window goes and the application ends by itself.
// WebKitWebDriver would end its session with the page, so the application is started directly.
scenario(
  'a page process that ends while the application waits for it does not crash it',
  {},
  async (sandbox) => {
    const started = await startWithInspector(sandbox);
    const { child: app, port, exited } = started;
    try {
      // The frame drawn: the page listens for its window's close from its first script on.
      await waitFor(
        'the frame',
        () => inWindow(port, `return !!document.querySelector('.vq-frame');`).catch(() => false),
        {
          timeoutMs: 120000,
        },
      );
      const [page] = descendantsRunning(app.pid, 'WebKitWebProcess');
      assert.ok(page, 'the page runs in a web process of the shell');
      // A page that cannot answer: the application holds its window's close for it.
      process.kill(page, 'SIGSTOP');
      process.kill(app.pid, 'SIGTERM');
      // The server is stopped first; the wait for the page comes right after.
      await waitFor(
        'the server stopped',
        () => /Backend \(PID: \d+\) stopped gracefully/.test(started.output),
        {
          timeoutMs: 60000,
        },
      );
      process.kill(page, 'SIGKILL');
      assert.deepEqual(
        await exited,
        { code: 0, signal: null },
        `the application ended by itself:\n${started.output.slice(-3000)}`,
      );
      assert.match(started.output, /the page process of window 'main' crashed while it was closing/);
    } finally {
      if (app.exitCode === null && app.signalCode === null) app.kill('SIGKILL');
      await exited;
    }
  },
);
