// Cold start of the real application against the floor (a bare WebKitGTK
// program loading the same embedded page), median of several runs, each in a
// private sandbox of its own:
//   1. spawn to first paint of the front end;
//   2. spawn to "backend healthy": the shell log names the server's port and
//      GET /api/v1/config/app-config answers there.
// The application runs under --automation, started by WebKitWebDriver; the
// clock starts when the session is asked for, the driver already listening.
// Environment: VQ_E2E_APP, VQ_E2E_STANDIN, VQ_BENCH_FLOOR; VQ_BENCH_RUNS (default 7).
import { spawn } from "node:child_process";
import { existsSync, readFileSync } from "node:fs";
import path from "node:path";
import { performance } from "node:perf_hooks";
import { fileURLToPath } from "node:url";

import { DriverProcess } from "../testing/e2e/lib/driver.js";
import { killAllWithMarker } from "../testing/e2e/lib/processes.js";
import { Sandbox } from "../testing/e2e/lib/sandbox.js";
import { waitFor } from "../testing/e2e/lib/wait.js";
import {
  Capabilities,
  WebDriver,
} from "../testing/e2e/node_modules/selenium-webdriver/index.js";
import {
  Executor,
  HttpClient,
} from "../testing/e2e/node_modules/selenium-webdriver/http/index.js";

const here = path.dirname(fileURLToPath(import.meta.url));
const LAUNCHER = path.join(
  here,
  "..",
  "testing",
  "e2e",
  "lib",
  "launch-app.sh",
);
const RUNS = Number(process.env.VQ_BENCH_RUNS ?? 7);
// Fine enough for figures of a second or more, coarse enough not to load the machine.
const POLL = { intervalMs: 10, timeoutMs: 120000 };

const FIRST_PAINT = `const done = arguments[arguments.length - 1];
  requestAnimationFrame(() => requestAnimationFrame(() => done(true)));`;

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

async function floorRun() {
  const sandbox = new Sandbox();
  try {
    const start = performance.now();
    const child = spawn(process.env.VQ_BENCH_FLOOR, [], {
      env: sandbox.env(),
      stdio: ["ignore", "pipe", "inherit"],
    });
    let output = "";
    const painted = await new Promise((resolve, reject) => {
      child.stdout.on("data", (chunk) => {
        output += chunk;
        if (output.includes("painted\n")) resolve(performance.now() - start);
      });
      child.on("exit", (code) =>
        reject(new Error(`the floor exited (status ${code}) before painting`)),
      );
    });
    await new Promise((resolve) =>
      child.exitCode !== null ? resolve() : child.on("exit", resolve),
    );
    return painted;
  } finally {
    await killAllWithMarker(sandbox.marker);
    sandbox.remove();
  }
}

function backendPort(sandbox) {
  for (const line of sandbox.shellLog()) {
    const found = /Backend started on port: (\d+)/.exec(line);
    if (found) return Number(found[1]);
  }
  return 0;
}

async function answersConfig(port) {
  try {
    return (await fetch(`http://127.0.0.1:${port}/api/v1/config/app-config`))
      .ok;
  } catch {
    return false;
  }
}

async function appRun() {
  const sandbox = new Sandbox();
  const driverProcess = await DriverProcess.start(
    sandbox.env(),
    path.join(sandbox.stateDir, "webdriver.log"),
  );
  let driver;
  try {
    const capabilities = new Capabilities({
      "webkitgtk:browserOptions": { binary: LAUNCHER, args: ["--automation"] },
    });
    const start = performance.now();
    const healthy = (async () => {
      const port = await waitFor(
        "the shell log to name the server port",
        () => backendPort(sandbox),
        POLL,
      );
      await waitFor(
        "the server to answer its configuration",
        () => answersConfig(port),
        POLL,
      );
      return performance.now() - start;
    })();
    // Awaited below; a failure before then must not end the process unreported.
    healthy.catch(() => undefined);
    driver = await WebDriver.createSession(
      new Executor(new HttpClient(driverProcess.url)),
      capabilities,
    );
    await driver.manage().setTimeouts({ script: 60000 });
    await waitFor(
      "the front end to load",
      () =>
        driver.executeScript(
          'return location.protocol === "tauri:" && document.readyState === "complete"',
        ),
      POLL,
    );
    await driver.executeAsyncScript(FIRST_PAINT);
    const painted = performance.now() - start;
    return { painted, healthy: await healthy };
  } catch (error) {
    const log = existsSync(sandbox.shellLogFile)
      ? readFileSync(sandbox.shellLogFile, "utf8")
      : "(no shell log)";
    error.message += `\n--- shell log\n${log}`;
    throw error;
  } finally {
    if (driver) await driver.quit().catch(() => undefined);
    await driverProcess.stop();
    await killAllWithMarker(sandbox.marker);
    sandbox.remove();
  }
}

function line(name, value, floor) {
  const ratio = floor > 0 ? value / floor : 0;
  console.log(
    `${name.padEnd(34)} app ${value.toFixed(0).padStart(6)} ms   floor ${floor.toFixed(0).padStart(6)} ms   ratio ${ratio.toFixed(2)}x`,
  );
}

const floor = [];
const painted = [];
const healthy = [];
// One warm-up of each, so that the first measured run does not pay for the page cache alone.
await floorRun();
await appRun();
for (let run = 0; run < RUNS; run += 1) {
  floor.push(await floorRun());
  const app = await appRun();
  painted.push(app.painted);
  healthy.push(app.healthy);
}
console.log(
  `${RUNS} runs, medians; floor runs: ${floor.map((v) => v.toFixed(0)).join(" ")} ms`,
);
line("cold start to first paint", median(painted), median(floor));
line("cold start to backend healthy", median(healthy), median(floor));
