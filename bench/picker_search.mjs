// The super search keystroke with 2,000 stored files, the registry and the settings,
// against the same results painted precomputed; and the tool picker's first paint
// with name fitting against the same picker without it, measured in the same run
// (web/e2e/pickerSearch.benchrun.ts). Needs the browser build:
//   (cd web && npx vite build --config vite.e2e.config.ts)
//   node bench/picker_search.mjs
import { spawnSync } from "node:child_process";
import path from "node:path";
import { fileURLToPath } from "node:url";

const web = path.join(path.dirname(fileURLToPath(import.meta.url)), "..", "web");
const run = spawnSync(
  "npx",
  ["vitest", "run", "--config", "vitest.bench.config.ts", "e2e/pickerSearch.benchrun.ts"],
  { cwd: web, stdio: "inherit" },
);
process.exit(run.status ?? 1);
