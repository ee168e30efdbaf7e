// The browser file store in Chromium against bare IndexedDB in the same run (see
// web/e2e/filesStoreBench.ts): storing a 100 MiB file and reading it back whole,
// against a bare add and get of the same Blob. Build the harness first:
//   (cd web && npx vite build --config vite.e2e.config.ts)
//   node bench/files_store_bench.mjs
import { openHarness } from "./chromium_harness.mjs";

const harness = await openHarness();
try {
  const store = await harness.page.evaluate(() =>
    window.vqHarness.bench.largeStore(),
  );
  console.log(
    `store and read back 100 MiB (goal ≤ 1.25x): ${JSON.stringify(store)}`,
  );
} finally {
  await harness.close();
}
