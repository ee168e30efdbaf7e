// The viewer's engine reused across views, in the real application (WebKitGTK, started
// by WebKitWebDriver in a private sandbox as the journeys start it): a 100-page file is
// handed over and opened in the viewer (the first open: from the viewer's appearance to
// page 1 drawn, the engine's start included), then the page editor is shown, then the
// viewer again (the switch: from the click on "Show in viewer" to page 1 drawn). The
// figure is the switch as a ratio to the first open of the same file in the same round;
// goal ≤ 0.2x. Each round is a fresh application. Build the application first, then:
//   (cd testing/e2e && npm ci)
//   VQ_E2E_APP=$PWD/build/ci/shell/app/vasten-quire VQ_E2E_STANDIN=$PWD/build/ci/testing/standin-server/vq_standin_server \
//     xvfb-run -a -s "-screen 0 1920x1080x24" dbus-run-session -- ./testing/session/with-keyring.sh \
//     node bench/engine_reuse_bench.mjs [--runs 3]
import { readFileSync, writeFileSync } from "node:fs";
import path from "node:path";

import { App, runDirectly } from "../testing/e2e/lib/app.js";
import { CLICK } from "../testing/e2e/lib/page-actions.js";
import { Sandbox } from "../testing/e2e/lib/sandbox.js";
import { numberedPagesPdf } from "../testing/e2e/lib/small-pdf.js";
import { waitFor } from "../testing/e2e/lib/wait.js";

const PAGES = 100;
const runsAt = process.argv.indexOf("--runs");
const RUNS = runsAt > 0 ? Number(process.argv[runsAt + 1]) : 3;

const DRAWN = `.vq-page[data-page-index="0"] [data-rendered]`;

// Notes when the viewer first appears and when its page 1 is first drawn.
const WATCH_FIRST_OPEN = `
  const marks = (window.__engineReuse = { viewerAt: null, drawnAt: null });
  const check = () => {
    const now = performance.now();
    if (marks.viewerAt === null && document.querySelector('section.vq-viewer-root')) marks.viewerAt = now;
    if (marks.viewerAt !== null && marks.drawnAt === null && document.querySelector('${DRAWN}')) marks.drawnAt = now;
  };
  new MutationObserver(check).observe(document.body, { childList: true, subtree: true, attributes: true });
  return true;`;

// Clicks "Show in viewer" and answers the milliseconds until page 1 is drawn.
const SWITCH_BACK = `
  const done = arguments[arguments.length - 1];
  const button = document.querySelector('.vq-library-row button[aria-label="Show in viewer"]');
  if (!button) return done(null);
  const start = performance.now();
  button.click();
  const poll = () => (document.querySelector('${DRAWN}') ? done(performance.now() - start) : requestAnimationFrame(poll));
  poll();`;

async function round() {
  const sandbox = new Sandbox();
  try {
    const file = path.join(sandbox.root, "report.pdf");
    writeFileSync(file, numberedPagesPdf(PAGES));
    const app = await App.launch(sandbox);
    await app.inPage(WATCH_FIRST_OPEN);
    const second = await runDirectly(sandbox, [file], { cwd: sandbox.workDir });
    if (second.code !== 0) throw new Error(`hand-over failed: ${second.output}`);
    const first = await waitFor(
      "page 1 drawn",
      async () => {
        const marks = await app.inPage("return window.__engineReuse;");
        return marks.drawnAt !== null ? marks.drawnAt - marks.viewerAt : null;
      },
      { timeoutMs: 120000 },
    );
    await waitFor("the page editor", () =>
      app.inPage(CLICK, '[data-tool-id="multiTool"] .vq-tool-button'),
    );
    await waitFor(
      "page tiles with pictures",
      async () =>
        (await app.inPage(
          `return document.querySelectorAll('[data-page-id] img').length;`,
        )) > 0,
      { timeoutMs: 120000 },
    );
    await app.driver.manage().setTimeouts({ script: 120000 });
    const back = await app.driver.executeAsyncScript(SWITCH_BACK);
    if (back === null) throw new Error("no Show in viewer button");
    return { first, back };
  } finally {
    await sandbox.close();
  }
}

const spread = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const pick = (at) => sorted[at];
  return [pick(0), pick(Math.floor(sorted.length / 2)), pick(sorted.length - 1)];
};

const rounds = [];
const loads = [];
for (let index = 0; index < RUNS; index += 1) {
  loads.push(readFileSync("/proc/loadavg", "utf8").split(" ")[0]);
  rounds.push(await round());
}
const format = (values, digits = 0) =>
  spread(values)
    .map((value) => value.toFixed(digits))
    .join(" / ");
console.log(
  `viewer → page editor → viewer, ${PAGES}-page file, ${RUNS} rounds (min / median / max), load ${loads.join(", ")}`,
);
console.log(`  first open to page 1: ${format(rounds.map((r) => r.first))} ms`);
console.log(`  switch back to page 1: ${format(rounds.map((r) => r.back))} ms`);
console.log(
  `  switch / first open (goal ≤ 0.2x): ${format(
    rounds.map((r) => r.back / r.first),
    2,
  )}`,
);
