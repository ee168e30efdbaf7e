// The viewer against PDF.js's own PDFViewer, interleaved, median of 5, both at the same
// scale (our fit-width at 1280×800), on a PDF made in the run (text, vector art and one
// shared image per page):
//   1. bytes in memory to page 1 drawn (Chromium);
//   2. one viewport per step, each step waiting until the pages in view are drawn, over a
//      bounded walk that still ends on the last page: half the steps from page 1, a jump
//      (timed apart, to the pages in view drawn), the rest to the end; total and p95 per
//      step (Chromium);
//   3. figure 1 in WebKitGTK's MiniBrowser (with --webkit, under a display; --webkit-only
//      skips the Chromium figures and takes the scale from our viewer's first run);
//   4. with --under-load[=N]: figure 1 of our viewer alone, each run once on the machine as
//      it is and once with `stress-ng --cpu N` (default 16) beside it, alternately; min,
//      median and max of each, and the load average at each run; --against=DIR measures
//      another harness build (a copy of web/dist-e2e made from the code before a change)
//      in the same rounds.
// Every figure is printed as soon as it is measured, so a run that dies still reports.
// Build the harness first:
//   (cd web && npx vite build --config vite.e2e.config.ts)
//   [xvfb-run -a] node bench/viewer_bench.mjs [pages] [--steps=N] [--webkit|--webkit-only]
//   node bench/viewer_bench.mjs 500 --under-load[=N] [--against=DIR]
import { spawn } from "node:child_process";
import { createRequire } from "node:module";
import { loadavg } from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";

import { launchChromium, serve } from "./chromium_harness.mjs";
import { openWebKitHarness } from "./webkit_driver.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const requireWeb = createRequire(path.join(here, "..", "web", "package.json"));
const { PDFDocument, StandardFonts, rgb } = requireWeb("pdf-lib");

const options = process.argv.slice(2);
const PAGES = Number(options.find((arg) => /^\d+$/.test(arg)) ?? 500);
const STEPS = Number(
  options.find((arg) => arg.startsWith("--steps="))?.slice(8) ?? 40,
);
const WEBKIT_ONLY = options.includes("--webkit-only");
const WEBKIT = WEBKIT_ONLY || options.includes("--webkit");
const UNDER_LOAD = options.find((arg) => arg.startsWith("--under-load"));
const LOAD_WORKERS = Number(UNDER_LOAD?.split("=")[1] ?? 16);
const AGAINST = options.find((arg) => arg.startsWith("--against="))?.slice(10);
// The load generator never outlives a measurement by more than this, even if the bench dies.
const LOAD_LIMIT_S = 180;
const RUNS = Number(process.env.VQ_BENCH_RUNS ?? 5);
// A step that never completes would otherwise hang the whole run silently.
const STEP_LIMIT_MS = 300_000;
const KINDS = ["ours", "pdfjs"];

async function makePdf(pages) {
  const document = await PDFDocument.create();
  const font = await document.embedFont(StandardFonts.Helvetica);
  // A small shared image: one 8×8 PNG drawn on every page.
  const png = Buffer.from(
    "iVBORw0KGgoAAAANSUhEUgAAAAgAAAAICAIAAABLbSncAAAAGUlEQVR4nGNgGAWjYBSMglEwCkbBKBgFowAAjBAAAdkRo5IAAAAASUVORK5CYII=",
    "base64",
  );
  const image = await document.embedPng(png);
  for (let index = 0; index < pages; index++) {
    const page = document.addPage([612, 792]);
    for (let line = 0; line < 30; line++)
      page.drawText(
        `Page ${index + 1}, line ${line + 1}: the quick brown fox jumps over the lazy dog.`,
        { x: 50, y: 740 - line * 20, size: 11, font },
      );
    page.drawRectangle({
      x: 60,
      y: 60,
      width: 200,
      height: 80,
      borderColor: rgb(0.2, 0.3, 0.8),
      borderWidth: 2,
      color: rgb(0.9, 0.9, 1),
    });
    page.drawCircle({ x: 400, y: 100, size: 40, color: rgb(0.8, 0.3, 0.2) });
    page.drawImage(image, { x: 450, y: 620, width: 100, height: 100 });
  }
  return Buffer.from(await document.save()).toString("base64");
}

const median = (values) =>
  [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const p95 = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(sorted.length * 0.95))];
};
const load = () =>
  loadavg()
    .map((value) => value.toFixed(1))
    .join(" ");
const ms = (value) => `${value.toFixed(0)} ms`;

function withLimit(promise, what) {
  let timer;
  return Promise.race([
    promise,
    new Promise((_, reject) => {
      timer = setTimeout(
        () =>
          reject(new Error(`${what} did not finish in ${STEP_LIMIT_MS} ms`)),
        STEP_LIMIT_MS,
      );
    }),
  ]).finally(() => clearTimeout(timer));
}

/** Prints the median ratio of the runs both viewers finished so far. */
function printRatio(label, results, key) {
  const [a, b] = KINDS.map((kind) =>
    results[kind].filter((r) => r[key] !== undefined).map((r) => r[key]),
  );
  if (a.length === 0 || b.length === 0) {
    console.log(`  ${label}: no finished runs to compare`);
    return;
  }
  const [ma, mb] = [median(a), median(b)];
  console.log(
    `  ${label}: ${ms(ma)} vs ${ms(mb)}, ${(ma / mb).toFixed(2)}x (median of ${a.length} vs ${b.length})`,
  );
}

/** One viewer in a fresh Chromium page: figure 1, then the bounded walk of figure 2. */
async function chromiumRun(browser, url, pdf, kind, scale, label) {
  const context = await browser.newContext({
    viewport: { width: 1280, height: 800 },
  });
  try {
    const page = await context.newPage();
    const crashed = new Promise((_, reject) =>
      page.on("crash", () => reject(new Error("the page crashed"))),
    );
    crashed.catch(() => undefined);
    const call = (what, fn, arg) =>
      withLimit(Promise.race([page.evaluate(fn, arg), crashed]), what);
    await page.route(
      (target) => !target.href.startsWith(url),
      (route) => route.abort(),
    );
    await page.goto(`${url}/e2e/harness.html`);
    await page.waitForFunction(() => Boolean(window.vqHarness));
    const opened = await call(
      "page 1",
      ([kind, pdf, scale]) =>
        window.vqHarness.bench.viewer.open(kind, pdf, scale),
      [kind, pdf, scale],
    );
    console.log(
      `${label}: page 1 drawn after ${ms(opened.firstPageMs)} (scale ${opened.scale.toFixed(3)}, load ${load()})`,
    );
    const result = { firstPageMs: opened.firstPageMs, scale: opened.scale };
    const steps = [];
    let lastPage = 1;
    const step = async () => {
      const taken = await call("a step", () =>
        window.vqHarness.bench.viewer.step(),
      );
      lastPage = taken.lastPageInView;
      if (taken.ms === null) return false;
      steps.push(taken.ms);
      console.log(
        `${label}:   step ${steps.length}/${STEPS} to page ${taken.lastPageInView}: ${ms(taken.ms)}`,
      );
      return true;
    };
    const half = Math.ceil(STEPS / 2);
    while (steps.length < half && (await step()));
    result.jumpMs = await call(
      "the jump",
      (viewports) => window.vqHarness.bench.viewer.jumpNearEnd(viewports),
      STEPS - half,
    );
    console.log(
      `${label}:   the jump: pages in view drawn after ${ms(result.jumpMs)}`,
    );
    while (steps.length < STEPS && (await step()));
    if (steps.length === 0) throw new Error("the view could not be scrolled");
    if (lastPage !== PAGES)
      throw new Error(
        `the walk stopped at page ${lastPage}, not the last page`,
      );
    result.scrollMs = steps.reduce((sum, value) => sum + value, 0);
    result.stepP95Ms = p95(steps);
    result.steps = steps.length;
    console.log(
      `${label}: ${steps.length} steps ending on page ${PAGES} in ${ms(result.scrollMs)}, p95 per step ${ms(result.stepP95Ms)}`,
    );
    return result;
  } finally {
    await context.close().catch(() => undefined);
  }
}

async function chromiumFigures(url, pdf) {
  console.log(`Chromium, ${RUNS} interleaved runs of each viewer:`);
  const results = { ours: [], pdfjs: [] };
  let browser = await launchChromium();
  try {
    for (let run = 1; run <= RUNS; run++) {
      for (const kind of KINDS) {
        const scale = results.ours[0]?.scale;
        if (kind === "pdfjs" && scale === undefined) continue;
        const label = `run ${run} ${kind}`;
        try {
          results[kind].push(
            await chromiumRun(browser, url, pdf, kind, scale ?? 1, label),
          );
        } catch (error) {
          // Keep the other runs: a lost page is reported, and a fresh browser takes over.
          console.log(`${label}: failed: ${error.message}`);
          await browser.close().catch(() => undefined);
          browser = await launchChromium();
        }
      }
      console.log(`after run ${run} (load ${load()}):`);
      printRatio("figure 1, bytes to page 1 drawn", results, "firstPageMs");
      printRatio(
        `figure 2, ${STEPS} viewport steps ending on page ${PAGES}`,
        results,
        "scrollMs",
      );
      printRatio("figure 2, p95 per step", results, "stepP95Ms");
      printRatio("the jump, pages in view drawn", results, "jumpMs");
    }
  } finally {
    await browser.close().catch(() => undefined);
  }
  return results.ours[0]?.scale;
}

async function webkitFigure(url, pdf, scale) {
  console.log(`WebKitGTK (MiniBrowser), figure 1, ${RUNS} interleaved runs:`);
  const results = { ours: [], pdfjs: [] };
  const webkit = await openWebKitHarness(url);
  try {
    for (let run = 1; run <= RUNS; run++) {
      for (const kind of KINDS) {
        const label = `webkit run ${run} ${kind}`;
        try {
          await webkit.load();
          const opened = await webkit.run(
            "return window.vqHarness.bench.viewer.open(arguments[0], arguments[1], arguments[2]);",
            [kind, pdf, scale ?? results.ours[0]?.scale ?? 1],
          );
          results[kind].push(opened);
          const phases = Object.entries(opened.phases ?? {})
            .sort(([, a], [, b]) => a - b)
            .map(([name, at]) => `${name} ${ms(at)}`)
            .join(", ");
          console.log(
            `${label}: page 1 drawn after ${ms(opened.firstPageMs)} (load ${load()}; ${phases})`,
          );
        } catch (error) {
          console.log(`${label}: failed: ${error.message}`);
        }
      }
      printRatio("figure 3, bytes to page 1 drawn", results, "firstPageMs");
    }
  } finally {
    await webkit.close();
  }
}

/** Starts `stress-ng` and waits until its workers are running; the caller stops it. */
async function startLoad() {
  const generator = spawn(
    "stress-ng",
    ["--cpu", String(LOAD_WORKERS), "--timeout", `${LOAD_LIMIT_S}s`, "--quiet"],
    { stdio: "ignore" },
  );
  const exited = new Promise((resolve) => generator.once("exit", resolve));
  await new Promise((resolve, reject) => {
    generator.once("spawn", resolve);
    generator.once("error", reject);
  });
  // Its workers fork and spin up within a moment; the run must start with them at work.
  await new Promise((resolve) => setTimeout(resolve, 3000));
  return async () => {
    generator.kill("SIGTERM");
    await exited;
  };
}

const spread = (values) =>
  values.length === 0
    ? "no finished runs"
    : `min ${ms(Math.min(...values))}, median ${ms(median(values))}, max ${ms(Math.max(...values))} (${values.length} runs)`;

/** Figure 4: our page 1, quiet and under the load generator, alternately. */
async function underLoadFigure(builds, pdf) {
  console.log(
    `Chromium, our viewer's page 1, ${RUNS} runs quiet and ${RUNS} with stress-ng --cpu ${LOAD_WORKERS}, alternately:`,
  );
  const results = {};
  for (let run = 1; run <= RUNS; run++) {
    for (const [condition, build] of ["quiet", "loaded"].flatMap((condition) =>
      Object.keys(builds).map((build) => [condition, build]),
    )) {
      const url = builds[build];
      const key = `${build} ${condition}`;
      results[key] ??= [];
      const stop = condition === "loaded" ? await startLoad() : null;
      const browser = await launchChromium();
      try {
        const context = await browser.newContext({
          viewport: { width: 1280, height: 800 },
        });
        const page = await context.newPage();
        await page.route(
          (target) => !target.href.startsWith(url),
          (route) => route.abort(),
        );
        await page.goto(`${url}/e2e/harness.html`);
        await page.waitForFunction(() => Boolean(window.vqHarness), null, {
          timeout: STEP_LIMIT_MS,
        });
        const atStart = load();
        const opened = await withLimit(
          page.evaluate(
            ([pdf]) => window.vqHarness.bench.viewer.open("ours", pdf, 1),
            [pdf],
          ),
          "page 1",
        );
        results[key].push(opened.firstPageMs);
        const phases = Object.entries(opened.phases ?? {})
          .sort(([, a], [, b]) => a - b)
          .map(([name, at]) => `${name} ${ms(at)}`)
          .join(", ");
        console.log(
          `run ${run} ${key}: page 1 drawn after ${ms(opened.firstPageMs)} (load ${atStart} → ${load()}; ${phases})`,
        );
      } catch (error) {
        console.log(`run ${run} ${key}: failed: ${error.message}`);
      } finally {
        await browser.close().catch(() => undefined);
        await stop?.();
      }
    }
  }
  for (const build of Object.keys(builds)) {
    const [quiet, loaded] = [
      results[`${build} quiet`],
      results[`${build} loaded`],
    ];
    console.log(`${build} quiet:  ${spread(quiet)}`);
    console.log(`${build} loaded: ${spread(loaded)}`);
    if (quiet.length && loaded.length)
      console.log(
        `${build} loaded / quiet, medians: ${(median(loaded) / median(quiet)).toFixed(2)}x (goal ≤ 2x)`,
      );
  }
}

console.log(`making a ${PAGES}-page PDF (load ${load()})`);
const pdf = await makePdf(PAGES);
const { server, url } = await serve();
const baseline = AGAINST ? await serve(path.resolve(AGAINST)) : null;
try {
  if (UNDER_LOAD)
    await underLoadFigure(
      baseline ? { base: baseline.url, new: url } : { new: url },
      pdf,
    );
  else {
    const scale = WEBKIT_ONLY ? undefined : await chromiumFigures(url, pdf);
    if (WEBKIT) await webkitFigure(url, pdf, scale);
  }
} finally {
  server.close();
  baseline?.server.close();
}
