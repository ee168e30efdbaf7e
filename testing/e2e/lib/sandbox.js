// A private world for one scenario: home, XDG folders, product folders and a
// resource folder that holds the stand-in processing server. Everything lives
// under one temporary folder that the scenario removes at the end.
import { randomUUID } from 'node:crypto';
import {
  chmodSync,
  copyFileSync,
  existsSync,
  mkdirSync,
  mkdtempSync,
  readFileSync,
  rmSync,
  writeFileSync,
} from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';

import { requiredEnv } from './config.js';
import { killAllWithMarker } from './processes.js';

export const PRODUCT_FOLDER = 'Vasten Quire';
export const IDENTIFIER = 'com.vastenquire.desktop';
export const STANDIN_JAR_VERSION = '1.0.0';

function makeDir(dir, mode = 0o755) {
  mkdirSync(dir, { recursive: true });
  chmodSync(dir, mode);
  return dir;
}

// The layout the shell looks for: runtime/jre/bin/java and libs/tarnwell-pdf-<version>.jar.
function installStandin(resourceDir) {
  const bin = makeDir(path.join(resourceDir, 'runtime', 'jre', 'bin'));
  copyFileSync(requiredEnv('VQ_E2E_STANDIN'), path.join(bin, 'java'));
  chmodSync(path.join(bin, 'java'), 0o755);
  makeDir(path.join(resourceDir, 'libs'));
  writeFileSync(
    path.join(resourceDir, 'libs', `tarnwell-pdf-${STANDIN_JAR_VERSION}.jar`),
    'stand-in archive\n',
  );
}

// What WebKit and its graphics library write when a page process dies.
const CRASH_SIGNS = /sksl|skia|segmentation fault|sigsegv|sigabrt|crash|fatal error|assertion failed|aborted/i;

export class Sandbox {
  constructor() {
    this.root = mkdtempSync(path.join(tmpdir(), 'vq-e2e-'));
    // Every process of the scenario inherits this marker, so leftovers can be found.
    this.marker = randomUUID();
    this.home = makeDir(path.join(this.root, 'home'), 0o700);
    this.dataHome = makeDir(path.join(this.home, '.local', 'share'), 0o700);
    this.configHome = makeDir(path.join(this.home, '.config'), 0o700);
    this.cacheHome = makeDir(path.join(this.home, '.cache'), 0o700);
    this.runtimeDir = makeDir(path.join(this.root, 'runtime'), 0o700);
    this.appData = makeDir(path.join(this.root, 'appdata'), 0o700);
    this.programData = makeDir(path.join(this.root, 'programdata'));
    this.resourceDir = makeDir(path.join(this.root, 'resources'));
    this.stateDir = makeDir(path.join(this.root, 'state'));
    this.workDir = makeDir(path.join(this.root, 'work'));
    installStandin(this.resourceDir);
    this.running = new Set();
    this.launches = 0;
  }

  /**
   * The last lines of the WebDriver logs (which hold the application's own output) that
   * tell why a page process died.
   */
  crashLines(limit = 10) {
    return Array.from({ length: this.launches }, (_, i) => path.join(this.stateDir, `webdriver-${i + 1}.log`))
      .filter((file) => existsSync(file))
      .flatMap((file) => readFileSync(file, 'utf8').split('\n'))
      .filter((line) => CRASH_SIGNS.test(line))
      .slice(-limit);
  }

  /** The shell log's lines without their time stamps ("<seconds>: "). */
  shellLog() {
    if (!existsSync(this.shellLogFile)) return [];
    return readFileSync(this.shellLogFile, 'utf8')
      .split('\n')
      .filter(Boolean)
      .map((line) => line.replace(/^\d+: /, ''));
  }

  get productDir() {
    return path.join(this.appData, PRODUCT_FOLDER);
  }

  get machineProductDir() {
    return path.join(this.programData, PRODUCT_FOLDER);
  }

  get shellLogFile() {
    return path.join(this.productDir, 'logs', 'tauri-backend.log');
  }

  /** What the stand-in server was started with (it writes this file when it starts). */
  get standinDumpFile() {
    return path.join(this.stateDir, 'standin.json');
  }

  get frameworkDataDir() {
    return path.join(this.dataHome, IDENTIFIER);
  }

  // The environment of every process the scenario starts. The display and the
  // session bus come from the test command's Xvfb and dbus-run-session.
  env(extra = {}) {
    const keep = [
      'PATH',
      'DISPLAY',
      'XAUTHORITY',
      'WAYLAND_DISPLAY',
      'DBUS_SESSION_BUS_ADDRESS',
      'LANG',
      'LC_ALL',
      'TZ',
    ];
    const env = {};
    for (const name of keep) if (process.env[name] !== undefined) env[name] = process.env[name];
    return {
      ...env,
      HOME: this.home,
      XDG_DATA_HOME: this.dataHome,
      XDG_CONFIG_HOME: this.configHome,
      XDG_CACHE_HOME: this.cacheHome,
      XDG_RUNTIME_DIR: this.runtimeDir,
      APPDATA: this.appData,
      PROGRAMDATA: this.programData,
      VQ_RESOURCE_DIR: this.resourceDir,
      VQ_E2E_APP: requiredEnv('VQ_E2E_APP'),
      VQ_E2E_STATE: this.stateDir,
      VQ_E2E_MARKER: this.marker,
      VQ_STANDIN_DUMP: this.standinDumpFile,
      // The shipped update endpoint is a public host; a scenario must never
      // reach it, so the check goes to a closed loopback port unless the
      // scenario serves its own manifest.
      VQ_TEST_UPDATE_ENDPOINT: 'http://127.0.0.1:9/latest.json',
      ...extra,
    };
  }

  remove() {
    rmSync(this.root, { recursive: true, force: true });
  }

  /** Ends the applications launched in it and every process left with its marker, then removes it. */
  async close() {
    for (const app of [...this.running]) await app.dispose();
    await killAllWithMarker(this.marker);
    this.remove();
  }
}
