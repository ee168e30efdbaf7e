// The tool runner's cost: Rotate on 50 two-page PDFs through the real page against
// the same posts sent bare with fetch, each reply given its thumbnail and page facts
// and written once to a store, measured in the same run (web/e2e/toolRun.benchrun.ts).
// Needs the browser build and the stand-in (VQ_TOOL_RUN_TRACE=/abs/trace.json writes a DevTools
// trace of the last runner round; VQ_TOOL_RUN_ROUNDS sets the rounds, 5 by default):
//   (cd web && npx vite build --config vite.e2e.config.ts)
//   VQ_STANDIN_BINARY=$PWD/build/ci/testing/standin-server/vq_standin_server node bench/tool_run_bench.mjs
import { spawnSync } from "node:child_process";
import path from "node:path";
import { fileURLToPath } from "node:url";

const web = path.join(path.dirname(fileURLToPath(import.meta.url)), "..", "web");
const run = spawnSync(
  "npx",
  ["vitest", "run", "--config", "vitest.bench.config.ts", "e2e/toolRun.benchrun.ts"],
  { cwd: web, stdio: "inherit" },
);
process.exit(run.status ?? 1);
