// The compare tool's text mode against a baseline in the same run: the page's PDF.js
// loader reading the text of every page of both documents. A fresh Chromium per
// measurement; peak resident memory is the renderer's VmHWM (it holds the workers).
// Goals: time ≤ 2.0x the baseline, peak memory ≤ 1.5x. Pixel mode on pages 1–50 at
// 150 DPI is printed for information. Build the harness and the fixtures first:
//   (cd web && npx vite build --config vite.e2e.config.ts)
//   node bench/compare_fixtures.mjs
//   node bench/compare_bench.mjs [fixture folder]
import { existsSync, readFileSync, readdirSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";

import { openHarness } from "./chromium_harness.mjs";

const folder = path.resolve(
  process.argv[2] ?? path.join(tmpdir(), "vq-compare-bench"),
);
for (const name of [
  "original.pdf",
  "edited.pdf",
  "original-50.pdf",
  "edited-50.pdf",
])
  if (!existsSync(path.join(folder, name)))
    throw new Error(
      `missing ${name} in ${folder}: run node bench/compare_fixtures.mjs first`,
    );

/** Processes started below this one, by walking the parents of every process. */
function descendants(root) {
  const parents = new Map();
  for (const entry of readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, "utf8");
      parents.set(
        Number(entry),
        Number(stat.slice(stat.lastIndexOf(")") + 2).split(" ")[1]),
      );
    } catch {
      // The process ended meanwhile.
    }
  }
  const found = [];
  for (const pid of parents.keys()) {
    let current = parents.get(pid);
    while (current && current !== 1) {
      if (current === root) {
        found.push(pid);
        break;
      }
      current = parents.get(current);
    }
  }
  return found;
}

/** The largest peak resident size (kB) of our Chromium's renderer processes. */
function rendererPeakKb() {
  let peak = 0;
  for (const pid of descendants(process.pid)) {
    try {
      if (
        !readFileSync(`/proc/${pid}/cmdline`, "utf8").includes(
          "--type=renderer",
        )
      )
        continue;
      const match = /VmHWM:\s+(\d+) kB/.exec(
        readFileSync(`/proc/${pid}/status`, "utf8"),
      );
      if (match) peak = Math.max(peak, Number(match[1]));
    } catch {
      // The process ended meanwhile.
    }
  }
  return peak;
}

async function measure(run) {
  const harness = await openHarness();
  try {
    await harness.page.route(/\/compare-bench\//, (route) =>
      route.fulfill({
        contentType: "application/pdf",
        body: readFileSync(
          path.join(
            folder,
            new URL(route.request().url()).pathname.split("/").pop(),
          ),
        ),
      }),
    );
    await harness.page.waitForFunction(() => Boolean(window.vqCompareBench));
    const value = await run(harness.page);
    return { ...value, peakKb: rendererPeakKb() };
  } finally {
    await harness.close();
  }
}

const pair = (suffix) => [
  `/compare-bench/original${suffix}.pdf`,
  `/compare-bench/edited${suffix}.pdf`,
];

const baseline = await measure((page) =>
  page.evaluate((urls) => window.vqCompareBench.readAllText(urls), pair("")),
);
const text = await measure((page) =>
  page.evaluate(
    (urls) => window.vqCompareBench.compare(urls, "text"),
    pair(""),
  ),
);
const pixel = await measure((page) =>
  page.evaluate(
    (urls) => window.vqCompareBench.compare(urls, "pixel"),
    pair("-50"),
  ),
);

const ratio = (a, b) => (a / b).toFixed(2);
console.log(
  `baseline (read all text of both): ${baseline.ms.toFixed(0)} ms, peak ${baseline.peakKb} kB`,
);
console.log(`text compare: ${text.ms.toFixed(0)} ms, peak ${text.peakKb} kB`);
console.log(
  `  time ratio ${ratio(text.ms, baseline.ms)} (goal ≤ 2.0), memory ratio ${ratio(text.peakKb, baseline.peakKb)} (goal ≤ 1.5)`,
);
console.log(
  `  words ${text.words.join(" / ")}, added ${text.totals.added}, removed ${text.totals.removed}, changes ${text.changes}`,
);
console.log(
  `  largest slice pair diffed: ${text.largestSlicePair.join(" × ")}`,
);
console.log(
  `pixel compare, pages 1–50 at 150 DPI: ${pixel.ms.toFixed(0)} ms, ${pixel.changedPages} of ${pixel.pages} pages changed, peak ${pixel.peakKb} kB`,
);
