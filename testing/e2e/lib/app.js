// The application as a user meets it: started by WebKitWebDriver in automation
// mode inside a scenario's sandbox, its main window driven through WebDriver.
import { spawn } from 'node:child_process';
import { existsSync, readFileSync, rmSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { Capabilities, WebDriver } from 'selenium-webdriver';
import { Executor, HttpClient } from 'selenium-webdriver/http/index.js';

import { DriverProcess } from './driver.js';
import { descendantsRunning, isAlive } from './processes.js';
import { sleep, waitFor } from './wait.js';

// Far beyond a launch on a loaded machine; a launch that hangs is reported, not waited out.
const LAUNCH_LIMIT_MS = 150000;

const LAUNCHER = path.join(path.dirname(fileURLToPath(import.meta.url)), 'launch-app.sh');

export class App {
  /** Starts the application through a WebDriver session and waits for its page. */
  static async launch(sandbox, { args = [], env = {} } = {}) {
    const pidFile = path.join(sandbox.stateDir, 'app.pid');
    const exitFile = path.join(sandbox.stateDir, 'app.exit');
    rmSync(pidFile, { force: true });
    rmSync(exitFile, { force: true });
    const launch = (sandbox.launches += 1);
    const driverLog = path.join(sandbox.stateDir, `webdriver-${launch}.log`);
    const driverProcess = await DriverProcess.start(sandbox.env(env), driverLog);
    const app = new App(sandbox, driverProcess, pidFile, exitFile);
    sandbox.running.add(app);
    const capabilities = new Capabilities({
      'webkitgtk:browserOptions': { binary: LAUNCHER, args: ['--automation', ...args] },
    });
    await app.unlessExited(async () => {
      app.driver = await WebDriver.createSession(
        new Executor(new HttpClient(driverProcess.url)),
        capabilities,
      );
      await app.driver.manage().setTimeouts({ script: 60000 });
      app.pid = await waitFor(
        'the application to report its process id',
        () => (existsSync(pidFile) ? Number(readFileSync(pidFile, 'utf8')) : 0),
        { timeoutMs: LAUNCH_LIMIT_MS },
      );
      // At a load of 60 the page took 19-35 s to load, so the common 30 s limit failed
      // launches that were only slow; the launch as a whole has its own limit above.
      await waitFor(
        'the front end to load with the shell bridge',
        () =>
          app.driver.executeScript(
            'return document.readyState === "complete" && !!window.__TAURI_INTERNALS__',
          ),
        { timeoutMs: LAUNCH_LIMIT_MS },
      );
    });
    app.pageProcesses = descendantsRunning(app.pid, 'WebKitWebProcess');
    return app;
  }

  // WebDriver waits on for an application that has already ended, and may wait without
  // end for one whose page never answers; stop waiting then.
  async unlessExited(work) {
    let watching = true;
    const deadline = Date.now() + LAUNCH_LIMIT_MS;
    const exited = (async () => {
      while (watching) {
        if (existsSync(this.exitFile)) {
          const code = readFileSync(this.exitFile, 'utf8').trim();
          throw new Error(`the application exited (status ${code}) before its page was ready`);
        }
        if (Date.now() > deadline) {
          throw new Error(
            `the application's page was not ready ${LAUNCH_LIMIT_MS / 1000} s after its launch (the application ${this.isRunning() ? 'still runs' : 'is not running'})`,
          );
        }
        await sleep(100);
      }
    })();
    try {
      await Promise.race([work(), exited]);
    } finally {
      watching = false;
      exited.catch(() => undefined);
    }
  }

  constructor(sandbox, driverProcess, pidFile, exitFile) {
    this.sandbox = sandbox;
    this.driverProcess = driverProcess;
    this.pidFile = pidFile;
    this.exitFile = exitFile;
    this.driver = null;
    this.pid = 0;
    // WebKit's processes that ran the page once it had loaded.
    this.pageProcesses = [];
  }

  /**
   * Names the page processes that ended while the application went on running: WebKit
   * leaves a crashed page's window blank and WebDriver ends the session, so a scenario
   * would otherwise only report the wait it was in. Null when none ended.
   */
  pageCrashReport() {
    if (!this.isRunning()) return null;
    const gone = this.pageProcesses.filter((pid) => !isAlive(pid));
    if (gone.length === 0) return null;
    return `WebKitGTK's page process (pid ${gone.join(', ')}) ended while the application ${this.pid} ran on: the page most likely crashed`;
  }

  /** Runs `body` in the page as an async function of `args`; answers its JSON-able result. */
  async inPage(body, ...args) {
    const result = await this.driver.executeAsyncScript(
      `const done = arguments[arguments.length - 1];
       const args = Array.prototype.slice.call(arguments, 0, -1);
       (async (...args) => { ${body} })(...args).then(
         (value) => done({ ok: true, value: value === undefined ? null : value }),
         (error) => done({ ok: false, error: String((error && (error.message || error.name)) || error) }));`,
      ...args,
    );
    if (!result.ok) throw new Error(result.error);
    return result.value;
  }

  /** Calls a shell command through the page's bridge, as the front end does. */
  async invoke(command, args = {}) {
    const result = await this.inPage(
      `try { return { ok: true, value: await window.__TAURI_INTERNALS__.invoke(args[0], args[1]) }; }
       catch (error) { return { ok: false, error: String(error) }; }`,
      command,
      args,
    );
    if (!result.ok) throw new Error(`${command} was refused: ${result.error}`);
    return result.value;
  }

  async currentUrl() {
    return this.driver.getCurrentUrl();
  }

  /**
   * Closes the main window the way its close button does. The page goes away
   * with the window, so the call is started without waiting for its answer.
   */
  async closeWindow() {
    try {
      await this.driver.executeScript(
        `window.__TAURI_INTERNALS__.invoke('plugin:window|close', { label: 'main' }).catch(() => undefined);`,
      );
    } catch {
      // WebDriver may lose the page before it answers; waitForExit tells what happened.
    }
  }

  /** The application's exit code once it has ended (null when a signal ended it). */
  async waitForExit({ timeoutMs = 30000 } = {}) {
    const text = await waitFor(
      'the application to exit',
      () => (existsSync(this.exitFile) ? readFileSync(this.exitFile, 'utf8').trim() : ''),
      { timeoutMs },
    );
    const code = Number(text);
    return code > 128 ? null : code;
  }

  isRunning() {
    return this.pid !== 0 && isAlive(this.pid);
  }

  /** Asks a still running application to exit (SIGTERM), then ends the WebDriver side. */
  async dispose() {
    this.sandbox.running.delete(this);
    if (this.isRunning()) {
      process.kill(this.pid, 'SIGTERM');
      for (let i = 0; i < 50 && this.isRunning(); i += 1) await sleep(100);
    }
    await this.driverProcess.stop();
  }
}

/**
 * Starts the application binary directly (no WebDriver), as a second launch or
 * a launch that never shows a window does; answers its exit status and output.
 */
export async function runDirectly(
  sandbox,
  args,
  { cwd = sandbox.workDir, env = {}, timeoutMs = 60000 } = {},
) {
  const started = startDirectly(sandbox, args, { cwd, env });
  const timer = setTimeout(() => started.child.kill('SIGKILL'), timeoutMs);
  const { code, signal } = await started.exited;
  clearTimeout(timer);
  return { code, signal, output: started.output };
}

/**
 * Starts the application with `args` outside WebDriver: the child, what it has written
 * so far (`output`, both streams) and its end (`exited`, its code and signal).
 */
export function startDirectly(sandbox, args, { cwd = sandbox.workDir, env = {} } = {}) {
  const child = spawn(process.env.VQ_E2E_APP, args, {
    cwd,
    env: sandbox.env(env),
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  const started = { child, output: '' };
  child.stdout.on('data', (chunk) => (started.output += chunk));
  child.stderr.on('data', (chunk) => (started.output += chunk));
  started.exited = new Promise((resolve) => child.on('exit', (code, signal) => resolve({ code, signal })));
  return started;
}
