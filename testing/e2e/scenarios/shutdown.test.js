// Shutdown: closing the window asks the server to stop through its shutdown
// file, the server and the application end, exit status 0, nothing left behind.
import assert from 'node:assert/strict';
import { existsSync, readFileSync } from 'node:fs';

import { App } from '../lib/app.js';
import { isAlive, waitForNoProcesses } from '../lib/processes.js';
import { scenario } from '../lib/scenario.js';
import { waitFor } from '../lib/wait.js';

scenario(
  'closing the window stops the server and ends the application',
  {},
  async (sandbox) => {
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
  },
);
