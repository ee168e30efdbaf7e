// The file model and its browser store in Chromium against bare IndexedDB in the
// same run (see web/e2e/filesStoreBench.ts): storing a 100 MiB file and reading
// it back whole, against a bare add and get of the same Blob; adding 50 PDFs until
// their stubs are in the workbench, against a bare loop that reads each into
// memory and adds it as a Blob. Build the harness first:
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
  const added = await harness.page.evaluate(() =>
    window.vqHarness.bench.addFiles(),
  );
  console.log(`add 50 PDFs (goal ≤ 1.5x): ${JSON.stringify(added)}`);
} finally {
  await harness.close();
}
