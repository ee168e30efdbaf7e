// The viewer's search over a whole real file in the real application (WebKitGTK, started by
// WebKitWebDriver in a private sandbox as the journeys start it): the file is handed over,
// page 1 drawn, a word typed into the search field; timed in the page from the typing to
// the first hit counted and to the search's end (the typing pause of 300 ms included).
// Beside it in each round, poppler's `pdftotext` reads the whole file's text (a native
// reader keeping no places), and, when `--baseline` names another build of the
// application, that build does the same search: rounds interleave them.
//
//   ./scripts/build.sh ci vasten-quire vq_standin_server
//   apt-get download texlive-latex-recommended-doc && dpkg-deb -x texlive-latex-recommended-doc_*.deb /tmp/x
//   testing/e2e/lib/own-desktop.sh node bench/viewer_search_app_bench.mjs \
//     --file /tmp/x/usr/share/doc/texlive-doc/latex/memoir/memman.pdf --query chapter \
//     [--runs 3] [--baseline /tmp/before/vasten-quire]
import { execFileSync } from "node:child_process";
import { copyFileSync, readFileSync } from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { parseArgs } from "node:util";

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "..");
process.env.VQ_E2E_APP ??= path.join(root, "build/ci/shell/app/vasten-quire");
process.env.VQ_E2E_STANDIN ??= path.join(
  root,
  "build/ci/testing/standin-server/vq_standin_server",
);

const { App, runDirectly } = await import("../testing/e2e/lib/app.js");
const { CLICK } = await import("../testing/e2e/lib/page-actions.js");
const { Sandbox } = await import("../testing/e2e/lib/sandbox.js");
const { waitFor } = await import("../testing/e2e/lib/wait.js");

const { values: options } = parseArgs({
  options: {
    file: { type: "string" },
    query: { type: "string" },
    runs: { type: "string", default: "3" },
    baseline: { type: "string" },
  },
});
if (!options.file || !options.query) {
  console.error(
    "usage: viewer_search_app_bench.mjs --file PDF --query WORD [--runs N] [--baseline APP]",
  );
  process.exit(2);
}
const RUNS = Number(options.runs);
// Far beyond any search measured; a search that has not ended by then is a failure.
const SEARCH_LIMIT_MS = 600000;

const DRAWN = `.vq-page[data-page-index="0"] [data-rendered]`;

// Types the query and answers, once the search has ended, the milliseconds from the
// typing to the first hit counted and to the end, and the count shown.
const SEARCH = `
  const [query] = arguments;
  const done = arguments[arguments.length - 1];
  const field = document.querySelector('input[aria-label="Search in document"]');
  if (!field) return done(null);
  const count = () => document.querySelector('[data-testid="viewer-search-count"]')?.textContent ?? '';
  const running = () => Boolean(document.querySelector('[role="status"][aria-label="Searching"]'));
  const marks = { firstHit: null, end: null, hits: 0 };
  let started = false;
  const observer = new MutationObserver(() => {
    const now = performance.now() - typed;
    const total = Number(/of (\\d+)/.exec(count())?.[1] ?? 0);
    if (running()) started = true;
    if (marks.firstHit === null && total > 0) marks.firstHit = now;
    if (started && !running()) {
      marks.end = now;
      marks.hits = total;
      observer.disconnect();
      done(marks);
    }
  });
  observer.observe(document.body, { childList: true, subtree: true, characterData: true, attributes: true });
  const setter = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set;
  const typed = performance.now();
  setter.call(field, query);
  field.dispatchEvent(new Event('input', { bubbles: true }));`;

async function searchInApp(binary) {
  process.env.VQ_E2E_APP = binary;
  const sandbox = new Sandbox();
  try {
    const file = path.join(sandbox.root, path.basename(options.file));
    copyFileSync(options.file, file);
    const app = await App.launch(sandbox);
    const second = await runDirectly(sandbox, [file], { cwd: sandbox.workDir });
    if (second.code !== 0)
      throw new Error(`hand-over failed: ${second.output}`);
    await waitFor(
      "page 1 drawn",
      () => app.inPage(`return Boolean(document.querySelector('${DRAWN}'));`),
      {
        timeoutMs: 180000,
      },
    );
    await waitFor("the search button", () =>
      app.inPage(CLICK, 'button[aria-label="Search"]'),
    );
    await waitFor("the search field", () =>
      app.inPage(
        `return Boolean(document.querySelector('input[aria-label="Search in document"]'));`,
      ),
    );
    await app.driver.manage().setTimeouts({ script: SEARCH_LIMIT_MS });
    const marks = await app.driver.executeAsyncScript(SEARCH, options.query);
    if (!marks) throw new Error("no search field");
    return marks;
  } finally {
    await sandbox.close();
  }
}

function pdftotext() {
  const start = performance.now();
  execFileSync("pdftotext", ["-q", options.file, "-"], { maxBuffer: 1 << 30 });
  return performance.now() - start;
}

const spread = (values, digits = 0) => {
  const sorted = [...values].sort((a, b) => a - b);
  return [sorted[0], sorted[Math.floor(sorted.length / 2)], sorted.at(-1)]
    .map((value) => value.toFixed(digits))
    .join(" / ");
};
const load = () => readFileSync("/proc/loadavg", "utf8").split(" ")[0];

const builds = [["this build", process.env.VQ_E2E_APP]];
if (options.baseline) builds.push(["baseline", path.resolve(options.baseline)]);
const results = Object.fromEntries(builds.map(([name]) => [name, []]));
const poppler = [];
const loads = [];
for (let round = 0; round < RUNS; round += 1) {
  loads.push(load());
  // The order alternates, so neither build always runs first in a round.
  const order = round % 2 === 0 ? builds : [...builds].reverse();
  for (const [name, binary] of order) {
    const marks = await searchInApp(binary);
    results[name].push(marks);
    console.log(
      `round ${round + 1}, ${name}: first hit ${marks.firstHit?.toFixed(0)} ms, end ${marks.end.toFixed(0)} ms, ${marks.hits} hits, load ${load()}`,
    );
  }
  poppler.push(pdftotext());
  console.log(`round ${round + 1}, pdftotext: ${poppler.at(-1).toFixed(0)} ms`);
}

console.log(
  `search for "${options.query}" in ${path.basename(options.file)}, ${RUNS} rounds (min / median / max), load ${loads.join(", ")}`,
);
console.log(`  pdftotext of the whole file: ${spread(poppler)} ms`);
for (const [name] of builds) {
  const marks = results[name];
  console.log(
    `  ${name}: first hit ${spread(marks.map((m) => m.firstHit ?? NaN))} ms`,
  );
  console.log(
    `  ${name}: search ended ${spread(marks.map((m) => m.end))} ms (${marks[0].hits} hits)`,
  );
  console.log(
    `  ${name} / pdftotext, per round: ${spread(
      marks.map((m, at) => m.end / poppler[at]),
      2,
    )}`,
  );
}
if (options.baseline) {
  const ratios = results["this build"].map(
    (marks, at) => marks.end / results.baseline[at].end,
  );
  console.log(`  this build / baseline, per round: ${spread(ratios, 2)}`);
}
