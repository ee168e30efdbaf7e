// The library page with 2,000 stored files and 200 server entries, to its first
// rows painted and to a new file's row after a store change, against a bare page
// drawing the same records with TanStack Virtual in the same run
// (web/e2e/library.benchrun.ts). Needs the browser build and the stand-in:
//   (cd web && npx vite build --config vite.e2e.config.ts)
//   VQ_STANDIN_BINARY=$PWD/build/ci/testing/standin-server/vq_standin_server node bench/library_bench.mjs
import { spawnSync } from "node:child_process";
import path from "node:path";
import { fileURLToPath } from "node:url";

const web = path.join(path.dirname(fileURLToPath(import.meta.url)), "..", "web");
const run = spawnSync(
  "npx",
  ["vitest", "run", "--config", "vitest.bench.config.ts", "e2e/library.benchrun.ts"],
  { cwd: web, stdio: "inherit" },
);
process.exit(run.status ?? 1);
