// Sidebars on files with huge trees (a deep outline, 100,000 attachments; a 1,000,000-entry
// outline with VQ_BENCH_WIDE=1): time to the first part shown, the longest task meanwhile
// and since the file's bytes reached the page, and the page process's peak growth against
// the same sidebar on a file without the tree (web/e2e/treeLimits.benchrun.ts);
// VQ_BENCH_ONLY=deep measures only the cases whose name holds the word; VQ_E2E_DIST=folder
// runs another build (a baseline). Each measurement starts once the page's process has
// settled. Needs the browser build and the stand-in:
//   (cd web && npx vite build --config vite.e2e.config.ts)
//   VQ_STANDIN_BINARY=$PWD/build/ci/testing/standin-server/vq_standin_server node bench/tree_limits_bench.mjs
import { spawnSync } from "node:child_process";
import path from "node:path";
import { fileURLToPath } from "node:url";

const web = path.join(path.dirname(fileURLToPath(import.meta.url)), "..", "web");
const run = spawnSync(
  "npx",
  ["vitest", "run", "--config", "vitest.bench.config.ts", "e2e/treeLimits.benchrun.ts"],
  { cwd: web, stdio: "inherit" },
);
process.exit(run.status ?? 1);
