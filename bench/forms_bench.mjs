// Form benchmarks in Chromium, each against a bare baseline in the same run (see
// web/e2e/formsBench.ts and formsKeystrokeBench.ts): the form check of a 60 MiB
// form-less PDF (and its cached repeat) against one byte search of the buffer, the
// browser extraction of 100 pages with 2,000 widgets, and of 500 fields of mixed kinds
// (choice lists and push buttons among them), against a bare PDFium loop reading each
// widget's name and rectangle, and a keystroke and a move of the focus in the
// viewer's form layer of 500 fields against the same in 5 fields. Build the harness first:
//   (cd web && npx vite build --config vite.e2e.config.ts)
//   node bench/forms_bench.mjs [--rounds N] [--compare OTHER_HARNESS_BUILD]
// Each round is a fresh browser; with --compare, an earlier build of the harness (built
// with --outDir) runs in the same round before this one, so load falls on both alike.
import os from "node:os";
import path from "node:path";
import { parseArgs } from "node:util";

import { openHarness } from "./chromium_harness.mjs";

const { values: options } = parseArgs({
  options: {
    rounds: { type: "string", default: "3" },
    compare: { type: "string" },
  },
});
const builds = [
  ...(options.compare ? [["compared", path.resolve(options.compare)]] : []),
  ["this build", undefined],
];

async function measure(root) {
  // A benchmark collects the garbage of making its test files before it times anything.
  const harness = await openHarness(root, { args: ["--js-flags=--expose-gc"] });
  try {
    const bench = (name, ...args) =>
      harness.page.evaluate(
        ([which, given]) => window.vqHarness.bench[which](...given),
        [name, args],
      );
    const check = await bench("acroFormCheck");
    const extraction = await bench("formExtraction");
    // A build from before the mixed form reads the text form here: compare builds made
    // with this benchmark's harness code.
    const mixed = await bench("formExtraction", 3, "mixed");
    const { keystroke, focus } = await bench("formKeystroke");
    return {
      "form check, 60 MiB without a form (goal ≤ 1.5x)": check.checkRatio,
      "form check, cached repeat (goal ≤ 0.05x)": check.repeatRatio,
      "field extraction, 2,000 widgets (goal ≤ 1.5x)": extraction.ratio,
      "field extraction, 500 fields of mixed kinds": mixed.ratio,
      "keystroke to painted value, 500 fields vs 5 (goal ≤ 1.5x)":
        keystroke.ratio,
      "focus to the next field painted, 500 fields vs 5": focus.ratio,
      details: { check, extraction, mixed, keystroke, focus },
    };
  } finally {
    await harness.close();
  }
}

const results = new Map(builds.map(([name]) => [name, []]));
const loads = [];
for (let round = 0; round < Number(options.rounds); round++) {
  for (const [name, root] of builds) {
    loads.push(os.loadavg()[0]);
    const result = await measure(root);
    results.get(name).push(result);
    console.log(
      `round ${round + 1}, ${name}: ${JSON.stringify(result.details)}`,
    );
  }
}
const spread = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return (
    sorted.map((value) => value.toFixed(2)).join(" / ") +
    `  (min ${sorted[0].toFixed(2)}, median ${sorted[Math.floor(sorted.length / 2)].toFixed(2)}, max ${sorted.at(-1).toFixed(2)})`
  );
};
console.log(
  `load average ${Math.min(...loads).toFixed(0)}–${Math.max(...loads).toFixed(0)} on ${os.cpus().length} processors`,
);
for (const [name, runs] of results) {
  console.log(`${name}:`);
  for (const figure of Object.keys(runs[0]).filter((key) => key !== "details"))
    console.log(`  ${figure}: ${spread(runs.map((run) => run[figure]))}`);
}
