// Searching a whole file through the viewer's engine readers against PDF.js's text
// content, in Node over the same PDFium and PDF.js builds the viewer ships
// (web/src/viewer/engine/pageText.benchrun.ts):
//   [VQ_BENCH_PAGES=500] [VQ_BENCH_RUNS=5] node bench/viewer_search_bench.mjs
import { spawnSync } from "node:child_process";
import path from "node:path";
import { fileURLToPath } from "node:url";

const web = path.join(path.dirname(fileURLToPath(import.meta.url)), "..", "web");
const run = spawnSync(
  "npx",
  ["vitest", "run", "--config", "vitest.bench.config.ts", "src/viewer/engine/pageText.benchrun.ts"],
  { cwd: web, stdio: "inherit" },
);
process.exit(run.status ?? 1);
