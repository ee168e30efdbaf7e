// Page 1 after a hand-over, in the real application (WebKitGTK, started by WebKitWebDriver
// in a private sandbox as the journeys start it): the application is started with no
// document, then a file is handed over on the command line, as a file manager does, and
// timed from the handing-over process's start until page 1's picture is in the viewer.
// That covers the second process's start and hand-over, the file's intake and card, the
// engine's start and the viewer's opening and drawing. Each run is a fresh application.
//
// With --load N each file is measured once with the machine as it is and once with
// `stress-ng --cpu N` beside it (default: twice the cores), in turn; the figure to watch is
// the loaded time over the quiet one. With --against BINARY a second build (a copy of the
// binary with its web-extensions folder beside it) runs in the same rounds, alternating which
// goes first. Files are the arguments; without any, or with --book beside them, a 500-page
// text file made in the run.
//   (cd testing/e2e && npm ci)
//   VQ_E2E_APP=$PWD/build/ci/shell/app/vasten-quire VQ_E2E_STANDIN=$PWD/build/ci/testing/standin-server/vq_standin_server \
//     xvfb-run -a -s "-screen 0 1920x1080x24" dbus-run-session -- ./testing/session/with-keyring.sh \
//     node bench/viewer_handover_bench.mjs [--runs 3] [--load [N]] [--against BINARY] [--book] [FILE.pdf...]
import { spawn } from "node:child_process";
import { readFileSync, writeFileSync } from "node:fs";
import { availableParallelism, loadavg } from "node:os";
import path from "node:path";

import { App, runDirectly } from "../testing/e2e/lib/app.js";
import { Sandbox } from "../testing/e2e/lib/sandbox.js";
import { sleep, waitFor } from "../testing/e2e/lib/wait.js";
import { bookPdf } from "./bookPdf.mjs";

const args = process.argv.slice(2);
const valueOf = (name) => {
  const at = args.indexOf(name);
  return at >= 0 && args[at + 1] && !args[at + 1].startsWith("--") ? args[at + 1] : null;
};
const RUNS = Number(valueOf("--runs") ?? 3);
const LOAD = args.includes("--load") ? Number(valueOf("--load") ?? availableParallelism() * 2) : 0;
const AGAINST = valueOf("--against");
const FILES = args.filter(
  (arg, at) => !arg.startsWith("--") && !["--runs", "--load", "--against"].includes(args[at - 1]),
);
/** The application before the file: started, its page loaded, then this long to settle. */
const SETTLE_MS = 3000;
const DRAWN = `.vq-page[data-page-index="0"] .vq-page-canvas-host[data-rendered]`;

const builds = [["build", process.env.VQ_E2E_APP]];
if (AGAINST) builds.push(["against", AGAINST]);
const files = [
  ...(FILES.length === 0 || args.includes("--book") ? [{ name: "book-500.pdf", bytes: bookPdf(500, 47) }] : []),
  ...FILES.map((file) => ({ name: path.basename(file), bytes: readFileSync(file) })),
];
const conditions = LOAD ? ["quiet", "loaded"] : ["as is"];

/** `stress-ng` on `workers` cores until stopped; settles once it is running. */
async function startLoad(workers) {
  const generator = spawn("stress-ng", ["--cpu", String(workers), "--timeout", "600s", "--quiet"], {
    stdio: "ignore",
  });
  await sleep(3000);
  return async () => {
    if (generator.exitCode === null) generator.kill("SIGTERM");
    await new Promise((resolve) => (generator.exitCode !== null ? resolve() : generator.on("exit", resolve)));
  };
}

/** Threads ready to run right now: the load average lags a generator started seconds ago. */
function runnable() {
  return Number(/^procs_running (\d+)/m.exec(readFileSync("/proc/stat", "utf8"))?.[1] ?? 0);
}

async function measure(binary, file) {
  process.env.VQ_E2E_APP = binary;
  const sandbox = new Sandbox();
  try {
    const handed = path.join(sandbox.root, file.name);
    writeFileSync(handed, file.bytes);
    const app = await App.launch(sandbox, {});
    await sleep(SETTLE_MS);
    const load = loadavg()[0];
    const running = runnable();
    const started = Date.now();
    const second = await runDirectly(sandbox, [handed], { cwd: sandbox.workDir });
    if (second.code !== 0) throw new Error(`hand-over failed: ${second.output}`);
    await waitFor("page 1 drawn", () => app.inPage(`return Boolean(document.querySelector('${DRAWN}'));`), {
      timeoutMs: 300_000,
      intervalMs: 50,
    });
    return { ms: Date.now() - started, load, running };
  } finally {
    await sandbox.close();
  }
}

const figures = new Map();
for (let round = 0; round < RUNS; round += 1) {
  for (const file of files) {
    for (const condition of round % 2 ? [...conditions].reverse() : conditions) {
      const stop = condition === "loaded" ? await startLoad(LOAD) : null;
      try {
        for (const [build, binary] of round % 2 ? [...builds].reverse() : builds) {
          const { ms, load, running } = await measure(binary, file);
          const key = `${file.name}\t${build}\t${condition}`;
          figures.set(key, [...(figures.get(key) ?? []), { ms, load }]);
          console.log(
            `round ${round + 1}, ${file.name}, ${build}, ${condition}: page 1 in ${ms} ms (load ${load.toFixed(1)}, ${running} threads ready to run at the hand-over)`,
          );
        }
      } finally {
        await stop?.();
      }
    }
  }
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const spread = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return `${sorted[0]} / ${median(sorted)} / ${sorted.at(-1)}`;
};
console.log(`\nhand-over to page 1, ${RUNS} runs (min / median / max, ms), load average at each hand-over:`);
for (const [key, runs] of figures) {
  const [name, build, condition] = key.split("\t");
  const loads = runs.map((run) => run.load);
  console.log(
    `  ${name}, ${build}, ${condition}: ${spread(runs.map((run) => run.ms))} (load ${Math.min(...loads).toFixed(0)}-${Math.max(...loads).toFixed(0)})`,
  );
}
if (LOAD)
  for (const file of files)
    for (const [build] of builds) {
      const quiet = figures.get(`${file.name}\t${build}\tquiet`).map((run) => run.ms);
      const loaded = figures.get(`${file.name}\t${build}\tloaded`).map((run) => run.ms);
      console.log(
        `  ${file.name}, ${build}: loaded / quiet, medians ${(median(loaded) / median(quiet)).toFixed(2)}x (goal at most 2x)`,
      );
    }
process.exit(0);
