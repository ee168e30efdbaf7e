// One WebKitWebDriver per application launch, listening on a free loopback
// port, started with the scenario's environment (which the application it
// launches inherits).
import { spawn } from 'node:child_process';
import { openSync, closeSync } from 'node:fs';
import { createServer } from 'node:net';
import path from 'node:path';

import { isAlive } from './processes.js';
import { sleep, waitFor } from './wait.js';

export const DRIVER_HOST = '127.0.0.1';

/** A loopback port nothing listens on now. */
export function freePort() {
  return new Promise((resolve, reject) => {
    const server = createServer();
    server.unref();
    server.on('error', reject);
    server.listen(0, DRIVER_HOST, () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

async function answersStatus(url) {
  try {
    const response = await fetch(`${url}/status`);
    return response.ok;
  } catch {
    return false;
  }
}

export class DriverProcess {
  static async start(env, logFile) {
    const port = await freePort();
    const log = openSync(logFile, 'a');
    const child = spawn('WebKitWebDriver', [`--host=${DRIVER_HOST}`, `--port=${port}`], {
      env,
      stdio: ['ignore', log, log],
      detached: true,
    });
    closeSync(log);
    const driver = new DriverProcess(child, `http://${DRIVER_HOST}:${port}`, logFile);
    let exited = false;
    child.on('exit', () => {
      exited = true;
    });
    await waitFor('WebKitWebDriver to listen', async () => {
      if (exited) throw new Error(`WebKitWebDriver exited; see ${path.basename(logFile)}`);
      return answersStatus(driver.url);
    });
    return driver;
  }

  constructor(child, url, logFile) {
    this.child = child;
    this.url = url;
    this.logFile = logFile;
  }

  async stop() {
    const pid = this.child.pid;
    if (!isAlive(pid)) return;
    try {
      process.kill(-pid, 'SIGTERM');
    } catch {
      return;
    }
    for (let i = 0; i < 30 && isAlive(pid); i += 1) await sleep(100);
    if (isAlive(pid)) process.kill(-pid, 'SIGKILL');
  }
}
